/*
 * Answers the check-box message box's questions: the modal result of a button kind, the caption a
 * button shows, and the pixel layout. LayoutCheckBoxDlg measures every button first to fix the
 * narrowest client, widens that for the message and the check box, then stacks message, check box
 * and button row from the top and places the buttons right to left from the client's right edge.
 */
#include "shell/check_box_dlg.h"

#include <algorithm>

namespace tv {

namespace {

// A control caption as it is drawn: "&x" shows x, "&&" shows one ampersand.
std::u16string WithoutAccelerator(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // An ampersand is dropped and the character after it kept, so "&&" yields one "&" and "&Yes"
    // yields "Yes"; a lone trailing "&" has nothing after it and stays.
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

}  // namespace

// dbNone, dbHelp and any value outside the enum give mr::kNone.
int ModalResultOf(TDlgButton kind) {
  switch (kind) {
    case dbYes: return mr::kYes;
    case dbNo: return mr::kNo;
    case dbOK: return mr::kOk;
    case dbCancel: return mr::kCancel;
    case dbAll: return mr::kAll;
    default: return mr::kNone;
  }
}

bool IsCancelButton(TDlgButton kind) {
  int result = ModalResultOf(kind);
  return result == mr::kNo || result == mr::kCancel;
}

std::u16string ButtonCaption(TDlgButton kind, const TextSource& texts) {
  // Kinds outside 1..kLastDlgButton have no text number and get an empty caption; otherwise kind k
  // reads text number k.
  if (kind <= dbNone || kind > kLastDlgButton) return {};
  return texts.Text(static_cast<int>(kind));
}

std::u16string ButtonText(const CheckBoxDlgRequest& request, TDlgButton kind,
                          const TextSource& texts) {
  if (request.custom && request.custom->kind == kind) return request.custom->text;
  return ButtonCaption(kind, texts);
}

CheckBoxDlgLayout LayoutCheckBoxDlg(const CheckBoxDlgRequest& request, const TextSource& texts,
                                    const TextMeasure& measure, const CheckBoxDlgMetrics& metrics) {
  // A dpi of 0 is taken as 96, where ScaleForDpi is given the unscaled sizes.
  const uint32_t dpi = metrics.dpi ? metrics.dpi : 96;
  auto s = [dpi](int32_t v) { return ScaleForDpi(v, dpi); };
  CheckBoxDlgLayout layout;

  // Buttons: widths first, the total decides the smallest client width.
  std::vector<int32_t> widths;
  int32_t buttonsTotal = 0;
  for (TDlgButton kind : request.buttons) {
    const std::u16string text = WithoutAccelerator(ButtonText(request, kind, texts));
    int32_t width = std::max(s(75), measure.Extent(text).width + s(16));
    if (request.custom && request.custom->kind == kind)
      width = std::max(width, s(12 + 7 * static_cast<int32_t>(text.size())));
    widths.push_back(width);
    // Each button adds its 6 of spacing, so three buttons at the 75 minimum total 243 and need 270
    // with the 27, under the 350 floor.
    buttonsTotal += width + s(6);
  }
  const int32_t buttonHeight = s(25);

  const bool hasCheckBox = !request.checkText.empty();
  const int32_t margin = s(12);
  int32_t checkNeed = 0;
  if (hasCheckBox) {
    const int32_t glyph = std::max(s(17), metrics.checkGlyphWidth);
    checkNeed = measure.Extent(WithoutAccelerator(request.checkText)).width + 2 * margin + glyph;
  }

  const Size natural = measure.Extent(request.message);
  Size message = natural;
  int32_t client = 0;
  if (natural.width > s(500)) {
    layout.wrapped = true;
    message = measure.WrappedExtent(request.message, s(500));
    message.width = std::min(message.width, s(500));
    client = s(500 + 27);
  } else {
    client = std::max({message.width + s(27), s(350)});
  }
  client = std::max({client, buttonsTotal + s(27), checkNeed});

  layout.message = Rect::FromOriginSize({margin, margin}, message);
  int32_t below = layout.message.bottom;
  if (hasCheckBox) {
    const int32_t height = std::max(metrics.checkBoxHeight, measure.Extent(u"Xg").height);
    layout.checkBox = Rect::FromOriginSize({margin, below + s(24)}, {client - s(27), height});
    below = layout.checkBox->bottom;
  }
  const int32_t buttonTop = below + s(12);

  // Right-aligned from the last button to the first; the custom one goes to the left edge.
  layout.buttons.assign(request.buttons.size(), Rect{});
  int32_t right = client - s(8);
  // Walking backwards keeps the last button at the right edge: with a client 350 wide, two 75-wide
  // buttons land at 267..342 and 186..261. The custom button takes the left slot and does not move
  // `right`.
  for (size_t i = request.buttons.size(); i-- > 0;) {
    if (request.custom && request.custom->kind == request.buttons[i]) {
      layout.buttons[i] = Rect::FromOriginSize({s(8), buttonTop}, {widths[i], buttonHeight});
      continue;
    }
    layout.buttons[i] =
        Rect::FromOriginSize({right - widths[i], buttonTop}, {widths[i], buttonHeight});
    right -= widths[i] + s(6);
  }
  layout.client = {client, buttonTop + buttonHeight + s(8)};
  return layout;
}

}  // namespace tv
