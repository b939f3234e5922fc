#include "update/update_check.h"

#include "app/messages.h"
#include "app/version.h"
#include "i18n/format.h"
#include "i18n/text_numbers.h"
#include "util/text.h"

namespace tv {

namespace {

UpdateCheckResult Finish(UpdateCheckResult result, UpdateCheckPort& port) {
  port.Send(WM_UPDATEDONE, result.success ? 1 : 0, result.interval);
  if (result.downloaded) port.Post(WM_UPDATEINSTALL, 0, 0);
  return result;
}

}  // namespace

std::u16string InstallerParameters(const VerifiedSetup& setup) {
  return u"\"" + setup.file + u"\" " + ToU16(Sha256Hex(setup.hash)) + u" " +
         ToU16(std::to_string(setup.size));
}

namespace {

// Milliseconds left of a deadline that began at `start`.
uint32_t Remaining(UpdateCheckPort& port, uint64_t start, uint32_t deadlineMs) {
  const uint64_t spent = port.TickMs() - start;
  return spent >= deadlineMs ? 0 : static_cast<uint32_t>(deadlineMs - spent);
}

// A download that failed or did not verify goes; one that cannot be removed (held open by
// another program) is never run either.
void RemoveLeftover(FileSystem& files, const std::u16string& file) {
  try {
    files.RemoveFile(file);
  } catch (const FileError&) {
  }
}

}  // namespace

UpdateCheckResult RunUpdateCheck(const UpdateCheckRequest& request, UpdateCheckPort& port,
                                 FileSystem& files) {
  UpdateCheckResult result;
  const uintptr_t automatic = request.fSilent ? 1 : 0;

  // The request: through the user's proxy first when there is one, then directly; both within
  // one deadline.
  std::optional<ProxyServer> proxy;
  if (auto setting = port.ProxySetting()) proxy = ParseProxyServer(*setting);
  HttpOutcome response;
  const bool trusted = IsTrustedTransportUrl(request.fReq);
  const uint64_t asked = port.TickMs();
  if (trusted && proxy)
    response = port.Get(request.fReq, proxy, kMaxAnswerBytes, request.answerDeadlineMs);
  if (trusted && !(response.ok && !response.body.empty())) {
    const uint32_t left = Remaining(port, asked, request.answerDeadlineMs);
    if (left > 0) {
      response = port.Get(request.fReq, std::nullopt, kMaxAnswerBytes, left);
    } else {
      response = HttpOutcome{false, {}, true};
    }
  }
  if (!trusted || !response.ok) {
    port.Send(WM_UPDATEERROR, automatic,
              response.timedOut ? kUpdateErrorRequestTimeout : kUpdateErrorRequest);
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
  const std::u16string question = FormatUiText(port.Text(txt::UpdateAvailableQuestion),
                                               {ToU16(VersionTextFromNumber(answer.newVersion))});
  if (request.silentSwitch || !port.AskYesNo(question, port.Text(txt::QuestionCaption)))
    return Finish(result, port);

  if (answer.fileUrl.empty()) {
    if (IsWebUrl(answer.updateWebpage)) port.OpenUrl(answer.updateWebpage);
    return Finish(result, port);
  }
  const std::u16string file = request.tempFolder + kSetupFileName;
  // Only a download over a trusted transport whose SHA-256 the answer names can be run.
  DownloadOutcome loaded = DownloadOutcome::Failed;
  if (!request.tempFolder.empty() && IsTrustedTransportUrl(answer.fileUrl) &&
      files.CreateFolder(request.tempFolder)) {
    bool started = false;
    uint64_t lastKib = 0;
    const auto onStart = [&] {
      if (std::exchange(started, true)) return;
      port.Send(WM_UPDATESTART, automatic, 0);
    };
    const auto onProgress = [&](uint64_t bytes) {
      // One message per KiB step is all the receiver can show.
      if (bytes / 1024 == lastKib) return;
      lastKib = bytes / 1024;
      port.Send(WM_UPDATEPROGRESS, automatic, static_cast<intptr_t>(lastKib));
    };
    // The same way as the request: through the proxy first, then directly.
    const uint64_t begun = port.TickMs();
    if (proxy) {
      loaded = port.Download(answer.fileUrl, file, proxy, kMaxSetupBytes,
                             request.downloadDeadlineMs, onStart, onProgress);
    }
    if (loaded == DownloadOutcome::Failed) {
      const uint32_t left = Remaining(port, begun, request.downloadDeadlineMs);
      lastKib = 0;
      loaded = left > 0 ? port.Download(answer.fileUrl, file, std::nullopt, kMaxSetupBytes, left,
                                        onStart, onProgress)
                        : DownloadOutcome::TimedOut;
    }
  }
  if (loaded != DownloadOutcome::Done) {
    RemoveLeftover(files, file);
    port.Send(WM_UPDATEERROR, automatic,
              loaded == DownloadOutcome::TimedOut ? kUpdateErrorDownloadTimeout
                                                  : kUpdateErrorDownload);
    result.success = false;
    return Finish(result, port);
  }
  const auto digest = port.HashFile(file);
  if (!answer.fileHash || !digest || digest->hash != *answer.fileHash) {
    RemoveLeftover(files, file);
    port.Send(WM_UPDATEERROR, automatic, kUpdateErrorUnverified);
    result.success = false;
    return Finish(result, port);
  }
  // The main window hears of the setup only through the slot: it is filled before the message
  // that asks to install it is posted.
  if (request.handOver) request.handOver->Put({file, digest->hash, digest->size});
  port.Send(WM_UPDATELOADED, automatic, 0);
  result.downloaded = true;
  return Finish(result, port);
}

}  // namespace tv
