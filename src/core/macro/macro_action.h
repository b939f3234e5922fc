#pragma once
// One step of a macro. One class serves every kind of step: the kind says which, and five
// integer parameters, a text, a repeat count and a delay carry the data, with a meaning that
// depends on the kind (see TActionType).
//
// Kept small on purpose: a two-hour recording holds about a million of these.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// kWheelVertical / kWheelHorizontal: the wheel axes of atWheel's Param1.
#include "input/input_codes.h"

namespace tv {

class ByteReader;
class ByteWriter;

// The kind of an action. Stored as one signed byte; a file may carry any byte value, and an
// unknown kind is kept as it came so that it is written back unchanged. What each kind is
// called, shown and edited with is in kActionKinds (macro/action_kinds.h).
enum TActionType : int8_t {
  atNone = -1,        // the kind of a new action before it is set (byte 255 in files)
  atMouseMove = 0,    // Param1,2 start x, y; Param3,4 end x, y; Delay pause or glide time
  atMouseButton = 1,  // Param1 button; Param2 != 0 press, 0 release; Param3,4 position
  atWheel = 2,        // Param1 0x0800 vertical / 0x1000 horizontal; Param2 distance (120/notch)
  atClick = 3,        // Param1 button; Param3,4 position; Count 1 click, 2 double click
  atKey = 4,          // Param1 virtual key; Param2 scan code; Param3 > 0 down, else up
  atKeyPress = 5,     // Param1 virtual key; Param2 scan code (low 16 bits); down and up
  atChars = 6,        // Text typed through the keyboard layout
  atSleep = 7,        // Param1 and Delay: the sleep in ms
  atFocusWindow = 8,  // Text "exe|title|class"; Param1-4 left, top, width, height;
                      // Param5 colour index 0..4; Count 2 = maximize; Delay timeout word
  atWaitPixel = 9,    // Param1,2 position; Param3 COLORREF; Delay timeout word
  atText = 10,        // Text typed as Unicode characters
};
inline constexpr int kLastActionType = atText;

// Mouse buttons by their virtual-key codes.
inline constexpr int32_t kButtonLeft = 1;
inline constexpr int32_t kButtonRight = 2;
inline constexpr int32_t kButtonMiddle = 4;
inline constexpr int32_t kButtonX1 = 5;
inline constexpr int32_t kButtonX2 = 6;

// The timeout word of focus-window and pixel-wait actions (their Delay): low 16 bits the
// timeout in seconds (0 = no limit), high 16 bits what happens when it runs out.
enum TimeoutMode : int32_t { tmContinue = 1, tmRestart = 2, tmStop = 3 };
inline constexpr int32_t MakeTimeoutWord(int32_t seconds, TimeoutMode mode) {
  return static_cast<int32_t>((static_cast<uint32_t>(mode) << 16) | (seconds & 0xFFFF));
}
inline constexpr int32_t TimeoutSeconds(int32_t word) { return word & 0xFFFF; }
// 0 in the high word behaves as "continue".
inline constexpr TimeoutMode TimeoutModeOf(int32_t word) {
  int32_t mode = static_cast<int32_t>(static_cast<uint32_t>(word) >> 16);
  return mode == 0 ? tmContinue : static_cast<TimeoutMode>(mode);
}
// What setting the kind to focus-window or pixel-wait puts into Delay: 120 s, then stop.
inline constexpr int32_t kDefaultTimeoutWord = MakeTimeoutWord(120, tmStop);
static_assert(kDefaultTimeoutWord == 0x30078);

// The fixed part of an action record in a file, before the two counted texts.
inline constexpr size_t kActionRecordFixedSize = 36;
// The smallest record: the fixed part and two zero text lengths.
inline constexpr size_t kActionRecordMinSize = kActionRecordFixedSize + 4;

// The tree row that shows an action, as the macro tree keeps it (its own row number or id);
// kNoNode when the action has no row. The action only carries the value: it is never copied
// by Assign and never stored in files.
using TNodeRef = uint32_t;
inline constexpr TNodeRef kNoNode = 0;

// What a record held beyond the action's fields: for tools that check files byte by byte.
struct ActionRecordFacts {
  bool kindPaddingZero = true;  // bytes 1..3 of the kind field are 0
  int32_t textLength = 0;       // the byte lengths as stored
  int32_t commentLength = 0;
};

// An action's text or comment. Most actions have neither, and a million actions are a long
// recording: an empty one takes a pointer's room and no allocation.
class ActionString {
 public:
  ActionString() = default;
  ActionString(std::u16string text) { *this = std::move(text); }  // NOLINT: a string's stand-in
  ActionString(const char16_t* text) : ActionString(std::u16string(text)) {}  // NOLINT
  ActionString(const ActionString& other) { *this = other.str(); }
  ActionString(ActionString&&) noexcept = default;
  ActionString& operator=(const ActionString& other) {
    if (this != &other) *this = other.str();
    return *this;
  }
  ActionString& operator=(ActionString&&) noexcept = default;
  ActionString& operator=(std::u16string text) {
    if (text.empty()) {
      text_.reset();
    } else if (text_) {
      *text_ = std::move(text);
    } else {
      text_ = std::make_unique<std::u16string>(std::move(text));
    }
    return *this;
  }
  ActionString& operator=(const char16_t* text) { return *this = std::u16string(text); }
  ActionString& operator+=(std::u16string_view more) {
    if (!more.empty()) *this = str() + std::u16string(more);
    return *this;
  }
  ActionString& operator+=(const ActionString& more) { return *this += more.view(); }

  const std::u16string& str() const { return text_ ? *text_ : Empty(); }
  operator const std::u16string&() const { return str(); }  // NOLINT: reads as a string
  operator std::u16string_view() const { return view(); }   // NOLINT
  std::u16string_view view() const { return str(); }
  bool empty() const { return !text_; }
  size_t size() const { return text_ ? text_->size() : 0; }
  void clear() { text_.reset(); }
  size_t find(std::u16string_view what, size_t from = 0) const { return view().find(what, from); }

  friend bool operator==(const ActionString& a, std::u16string_view b) { return a.view() == b; }
  friend std::u16string operator+(const ActionString& a, std::u16string_view b) {
    return a.str() + std::u16string(b);
  }

 private:
  static const std::u16string& Empty() {
    static const std::u16string empty;
    return empty;
  }
  std::unique_ptr<std::u16string> text_;  // null when empty
};

class TMacroAction {
 public:
  // Create: kind none, then Reset, no node.
  TMacroAction() = default;
  explicit TMacroAction(TActionType kind) { SetActionType(kind); }

  // Parameters 0, count 1, delay 50, both texts empty. The kind and the node stay.
  void Reset();
  // Copies kind, delay, count, texts and parameters; the node is not copied.
  void Assign(const TMacroAction& source);

  TActionType ActionType() const { return fActionType; }
  // Setting a different kind; focus-window and pixel-wait get the default timeout word.
  void SetActionType(TActionType kind);

  TNodeRef Node() const { return fNode; }
  void SetNode(TNodeRef node) { fNode = node; }

  // Writes the action record: 36 fixed bytes, then the text and the comment as byte-counted
  // UTF-16LE.
  void SaveToStream(ByteWriter& out) const;
  // The record's size in a file.
  size_t RecordSize() const { return kActionRecordMinSize + 2 * (fText.size() + fComment.size()); }
  // Reads an action record into this action. Fields beyond the end of the data keep their
  // values, and a text cut short keeps only what is there (never more than the data holds).
  // Returns whether the whole record was there.
  bool LoadFromStream(ByteReader& in, ActionRecordFacts* facts = nullptr);

  bool operator==(const TMacroAction& other) const;  // every stored field; not the node

  // Actions come from a pool of their own (macro/action_pool.h) rather than one by one from
  // the heap: a macro file of a million actions reads in a fraction of the time.
  static void* operator new(size_t size);
  static void operator delete(void* action, size_t size) noexcept;

  // Texts first and small fields packed after them: 56 bytes on 64-bit builds, 48 on 32-bit.
  ActionString fText;
  ActionString fComment;
  int32_t fDelay = 50;
  int32_t fParam1 = 0;
  int32_t fParam2 = 0;
  int32_t fParam3 = 0;
  int32_t fParam4 = 0;
  int32_t fParam5 = 0;
  int32_t fCount = 1;

 private:
  friend class ActionSequence;
  TNodeRef fNode = kNoNode;
  uint32_t fBlockId = 0xFFFFFFFFu;  // the block of the document's list that holds the action
  TActionType fActionType = atNone;
};

inline bool IsMove(const TMacroAction& a) { return a.ActionType() == atMouseMove; }

}  // namespace tv
