/*
 * Defines the single table of settings keys that ReadSettings, WriteSettings and the settings
 * dialog loop over. Each entry names a section and key and binds a TSettings field through a Field
 * accessor. It may also give a dialog control, a store mode and a Reset behaviour; when left out
 * they are 0 (not shown), Always and Default. The table's order is the order keys are written, so
 * moving an entry moves its key in the file.
 */
#include "settings/setting_keys.h"

#include "settings/prefs_dlg_ids.h"

namespace tv {

namespace {

constexpr char16_t kFile[] = u"File";
constexpr char16_t kUI[] = u"UI";
constexpr char16_t kMainWindow[] = u"Main Window";
constexpr char16_t kRecording[] = u"Recording";
constexpr char16_t kPlayback[] = u"Playback";
constexpr char16_t kHotkeys[] = u"Hotkeys";
constexpr char16_t kUpdates[] = u"Updates";

using S = TSettings;
using R = RecordingOptions;
using P = PlayerOptions;
constexpr auto kReadOnly = KeyStore::ReadOnly;
constexpr auto kWriteOnly = KeyStore::WriteOnly;
constexpr auto kWhenAsked = KeyStore::WhenAsked;
constexpr auto kAlways = KeyStore::Always;

// Adding a key needs only an entry here and a TSettings field of one of SettingField's types; the
// Field accessor's return type selects the variant alternative. NewRecord alone keeps its
// control's value when the dialog's Reset runs.
constexpr SettingKey kKeys[] = {
    {kFile, u"LastDocument", Field<&S::LastDocument>, 0, kWhenAsked},
    {kFile, u"Recent", Field<&S::RecentFiles>},
    {kUI, u"StayOnTop", Field<&S::StayOnTop>},
    {kUI, u"ShowBubbleHints", Field<&S::recording, &R::ShowBubbleHints>, kPrefsHints},
    {kUI, u"StartMinimized", Field<&S::StartMinimized>, kPrefsStartMin},
    {kUI, u"MinimizeOnRecord", Field<&S::recording, &R::MinimizeOnRecord>, kPrefsMinOnRec},
    {kUI, u"ShowDelDlg", Field<&S::ShowDelDlg>, kPrefsShowDelDlg},
    {kUI, u"ShowComments", Field<&S::ShowComments>},
    {kUI, u"Language", Field<&S::Language>},
    {kMainWindow, u"Maximized", Field<&S::Maximized>},
    {kMainWindow, u"Left", Field<&S::Left>},
    {kMainWindow, u"Top", Field<&S::Top>},
    {kMainWindow, u"Width", Field<&S::Width>},
    {kMainWindow, u"Height", Field<&S::Height>},
    {kRecording, u"MinSleepInterval", Field<&S::recording, &R::MinSleepInterval>, kPrefsMinSleep},
    {kRecording, u"MouseMoveInterval", Field<&S::recording, &R::MouseMoveInterval>,
     kPrefsMouseSense},
    {kRecording, u"MouseMoveDelta", Field<&S::recording, &R::MouseMoveDelta>, kPrefsMinDelta},
    {kRecording, u"MouseUpDownSleep", Field<&S::recording, &R::MouseUpDownSleep>},
    {kRecording, u"KeysAsChars", Field<&S::KeysAsChars>, 0, kWriteOnly},
    {kRecording, u"CharsAsText", Field<&S::CharsAsText>},
    {kRecording, u"NoModifierDownCount", Field<&S::NoModifierDownCount>},
    {kRecording, u"CleanUp", Field<&S::recording, &R::CleanUp>},
    {kRecording, u"DefaultSaveMousePath", Field<&S::DefaultSaveMousePath>, kPrefsSavePath},
    {kRecording, u"CountSameActions", Field<&S::recording, &R::CountSameActions>},
    {kPlayback, u"PauseOnMouse", Field<&S::playback, &P::PauseOnMouse>, kPrefsPauseOnMouse},
    {kPlayback, u"PauseOnKeys", Field<&S::playback, &P::PauseOnKeys>, kPrefsPauseOnKeys},
    {kPlayback, u"BlockInput", Field<&S::playback, &P::BlockInput>, kPrefsBlock},
    {kPlayback, u"RestoreMousePos", Field<&S::playback, &P::RestoreMousePos>, kPrefsRestoreMouse},
    {kPlayback, u"FixWindowRect", Field<&S::playback, &P::FixWindowRect>, kPrefsFixSize},
    {kHotkeys, u"RecordStartStop", Field<&S::RecHotkey>, kPrefsRecHotkey},
    {kHotkeys, u"NewRecord", Field<&S::NewRecHotkey>, kPrefsNewRecHotkey, kAlways, OnReset::Kept},
    {kHotkeys, u"PlayPause", Field<&S::PlayHotkey>, kPrefsPlayHotkey},
    {kUpdates, u"CheckUpdates", Field<&S::CheckUpdates>},
    {kUpdates, u"NextUpdate", Field<&S::NextUpdate>},
    // An organisation's own mirror stays where it was entered, and a later built-in address is
    // not pinned by the file.
    {kUpdates, u"UpdateServer", Field<&S::UpdateServer>, 0, kReadOnly},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run and callers must not keep
// copies of entries expecting them to change.
std::span<const SettingKey> SettingKeys() { return kKeys; }

}  // namespace tv
