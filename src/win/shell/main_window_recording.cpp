// TtvMain: the recorder, connected to the commands, the hook and the tree.
#include "win/recording/recording_binding.h"
#include "win/shell/main_window.h"

namespace tv {

void TtvMain::CreateRecording() { recording_ = std::make_unique<RecordingBinding>(*this); }

}  // namespace tv
