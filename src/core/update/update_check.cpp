#include "update/update_check.h"

#include "app/messages.h"
#include "app/version.h"
#include "i18n/format.h"
#include "util/text.h"

namespace tv {

namespace {

UpdateCheckResult Finish(UpdateCheckResult result, UpdateCheckPort& port) {
  port.Send(WM_UPDATEDONE, result.success ? 1 : 0, result.interval);
  if (result.downloaded) port.Post(WM_UPDATEINSTALL, 0, 0);
  return result;
}

}  // namespace

UpdateCheckResult RunUpdateCheck(const UpdateCheckRequest& request, UpdateCheckPort& port) {
  UpdateCheckResult result;
  const uintptr_t automatic = request.fSilent ? 1 : 0;

  // The request: through the user's proxy first when there is one, then directly.
  std::optional<ProxyServer> proxy;
  if (auto setting = port.ProxySetting()) proxy = ParseProxyServer(*setting);
  HttpOutcome response;
  const bool trusted = IsTrustedTransportUrl(request.fReq);
  if (trusted && proxy) response = port.Get(request.fReq, proxy, kMaxAnswerBytes);
  if (trusted && !(response.ok && !response.body.empty()))
    response = port.Get(request.fReq, std::nullopt, kMaxAnswerBytes);
  if (!trusted || !response.ok) {
    port.Send(WM_UPDATEERROR, automatic, kUpdateErrorRequest);
    return Finish(result, port);
  }
  if (response.body.empty()) return Finish(result, port);

  auto tree = port.ParseXml(response.body);
  if (!tree) return Finish(result, port);
  result.received = true;
  result.success = true;
  const UpdateAnswer answer = ReadUpdateAnswer(*tree, request.Ver, request.fisPortable);
  result.interval = answer.interval;
  if (!answer.webpage.empty() && IsWebUrl(answer.webpage)) port.OpenUrl(answer.webpage);

  if (answer.newVersion == 0) {
    if (!request.fSilent) port.Post(WM_NOUPDATE, 0, 0);
    return Finish(result, port);
  }
  const std::u16string question =
      FormatUiText(port.Text(55), {ToU16(VersionTextFromNumber(answer.newVersion))});
  if (request.silentSwitch || !port.AskYesNo(question, port.Text(21))) return Finish(result, port);

  if (answer.fileUrl.empty()) {
    if (IsWebUrl(answer.updateWebpage)) port.OpenUrl(answer.updateWebpage);
    return Finish(result, port);
  }
  const std::u16string file = request.tempFolder + kSetupFileName;
  // Only a download over a trusted transport whose SHA-256 the answer names can be run.
  bool loaded = !request.tempFolder.empty() && IsTrustedTransportUrl(answer.fileUrl) &&
                port.CreateFolder(request.tempFolder);
  if (loaded) {
    loaded = port.Download(
        answer.fileUrl, file, kMaxSetupBytes, [&] { port.Send(WM_UPDATESTART, automatic, 0); },
        [&, lastKib = uint64_t{0}](uint64_t bytes) mutable {
          // One message per KiB step is all the receiver can show.
          if (bytes / 1024 == lastKib) return;
          lastKib = bytes / 1024;
          port.Send(WM_UPDATEPROGRESS, automatic, static_cast<intptr_t>(lastKib));
        });
  }
  if (!loaded) {
    port.RemoveFile(file);
    port.Send(WM_UPDATEERROR, automatic, kUpdateErrorDownload);
    result.success = false;
    return Finish(result, port);
  }
  const auto hash = port.HashFile(file);
  if (!answer.fileHash || !hash || *hash != *answer.fileHash) {
    port.RemoveFile(file);
    port.Send(WM_UPDATEERROR, automatic, kUpdateErrorUnverified);
    result.success = false;
    return Finish(result, port);
  }
  port.Send(WM_UPDATELOADED, automatic, 0);
  result.downloaded = true;
  return Finish(result, port);
}

}  // namespace tv
