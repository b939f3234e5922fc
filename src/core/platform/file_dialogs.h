#pragma once
// The standard open and save dialogs. The core decides what they show; the platform shows them.
#include <optional>
#include <string>

namespace tv {

struct FileDialogRequest {
  enum class Kind { Open, Save };
  Kind kind = Kind::Open;
  std::u16string title;
  // "Description|pattern|Description|pattern", e.g. "Macros (*.tvx)|*.tvx|All files|*.*".
  std::u16string filter;
  std::u16string defaultExtension;  // without the dot
  std::u16string fileName;          // proposed name, may be empty
  std::u16string initialFolder;     // empty: the system's choice
  // Save: ask before overwriting, hide the read-only box, resizable. Open: the file must exist.
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen path, or nullopt when the user cancelled.
  virtual std::optional<std::u16string> ShowFileDialog(const FileDialogRequest& request) = 0;
};

}  // namespace tv
