#pragma once
// Synthesised input through SendInput, one record per call.
#include "platform/input_sink.h"

namespace tv {

class SendInputSink : public InputSink {
 public:
  bool Send(const InputRecord& record) override;
  bool BlockInput(bool block) override;
};

}  // namespace tv
