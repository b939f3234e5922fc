/*
 * Draws the ribbon bar with GDI from a RibbonModel's layout and a RibbonPaintState's hot, pressed
 * and focus state. LoadIcons first builds two icon sheets, large and small, with one row per model
 * item: the left half of a row is the premultiplied icon, the right half a faded grey copy. Paint
 * then fills the backgrounds and draws the application button, the tabs, and the active tab's
 * group captions and separators. After that it draws the items, folded group buttons and chevron,
 * each later shape on top of the earlier ones. LoadIcons must run again whenever the model's items
 * or the resolution change.
 */
#include "win/shell/ribbon_paint.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "win/common/wstr.h"

namespace tv {

namespace {

// Colours: the bar's background, the highlight under the pointer and the group captions as
// grey levels; the window's own colour for the tab row.
constexpr COLORREF kBarBackground = RGB(245, 245, 245);
constexpr COLORREF kBarHighlight = RGB(230, 230, 230);
constexpr COLORREF kBarGroupText = RGB(158, 158, 158);
constexpr COLORREF kBarWindowColour = RGB(252, 252, 252);
constexpr COLORREF kBarText = RGB(51, 51, 51);
constexpr COLORREF kBarDisabledText = RGB(166, 166, 166);
constexpr COLORREF kBarEdge = RGB(218, 218, 218);
constexpr COLORREF kBarHotEdge = RGB(200, 200, 200);
constexpr COLORREF kBarPressed = RGB(214, 214, 214);
constexpr COLORREF kBarChecked = RGB(222, 228, 238);
constexpr COLORREF kBarCheckedEdge = RGB(160, 180, 214);
// The accent fills the application button, colours the active tab's caption, and edges a hot check
// box.
constexpr COLORREF kBarAccent = RGB(47, 111, 222);
constexpr COLORREF kBarAccentHot = RGB(74, 132, 234);


// A negative height makes the DIB top-down, so item i's row starts at y = i * size as PutIcon lays
// it out; `pixels` must hold width * height values; the caller owns the returned bitmap (FreeIcons
// deletes it).
HBITMAP MakeDib(int width, int height, const std::vector<uint32_t>& pixels) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bmp && bits) std::memcpy(bits, pixels.data(), pixels.size() * sizeof(uint32_t));
  return bmp;
}

// The 32-bit image of exactly `size` pixels of an icon resource of this program, top-down with
// straight alpha, read from the resource itself; empty when there is none (or it has no alpha).
// Far cheaper than making an icon and asking the window system for its pixels.
std::vector<uint32_t> IconResourcePixels(const wchar_t* name, int size) {
  // A null module name gives the running program's own module.
  HMODULE module = GetModuleHandleW(nullptr);
  // Yields null with a count of 0 when the resource is missing, or null when it cannot be loaded.
  auto bytesOf = [&](HRSRC r, DWORD& count) -> const BYTE* {
    HGLOBAL loaded = r ? LoadResource(module, r) : nullptr;
    count = r ? SizeofResource(module, r) : 0;
    return loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  };
  DWORD dirBytes = 0;
  const BYTE* dir = bytesOf(FindResourceW(module, name, RT_GROUP_ICON), dirBytes);
  // At least the 6-byte group header is needed before the entry count can be read.
  if (!dir || dirBytes < 6) return {};
  // The group: reserved, type, count; then 14-byte entries ending in the image's resource id.
  WORD count = 0;
  std::memcpy(&count, dir + 4, sizeof count);
  WORD id = 0;
  // Stops at the stated count or at the first entry that would run past the resource; e.g. 34
  // bytes hold 6 + 2 * 14, so two entries. A later matching entry overwrites `id`, so the last
  // 32-bit entry of that width wins.
  for (WORD i = 0; i < count && 6u + 14u * (i + 1u) <= dirBytes; ++i) {
    const BYTE* entry = dir + 6 + 14 * i;
    WORD bits = 0;
    std::memcpy(&bits, entry + 6, sizeof bits);
    // A width byte of 0 stands for 256 pixels.
    const int width = entry[0] == 0 ? 256 : entry[0];
    if (width == size && bits == 32) std::memcpy(&id, entry + 12, sizeof id);
  }
  DWORD imageBytes = 0;
  const BYTE* image =
      id ? bytesOf(FindResourceW(module, MAKEINTRESOURCEW(id), RT_ICON), imageBytes) : nullptr;
  BITMAPINFOHEADER header{};
  // For a 16-pixel icon: 16 * 16 * 4 = 1024 bytes of colour pixels.
  const size_t pixelBytes = static_cast<size_t>(size) * size * 4;
  if (!image || imageBytes < sizeof header) return {};
  std::memcpy(&header, image, sizeof header);
  // An icon image's header counts the colour rows and the mask rows together, hence twice the
  // height; only uncompressed 32-bit images are read, and the header plus the colour pixels must
  // fit in the resource.
  if (header.biWidth != size || header.biHeight != 2 * size || header.biBitCount != 32 ||
      header.biCompression != BI_RGB || header.biSize < sizeof header ||
      header.biSize + pixelBytes > imageBytes)
    return {};
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
  const BYTE* rows = image + header.biSize;  // bottom-up
  // Flips the rows: result row y comes from stored row size - 1 - y.
  for (int y = 0; y < size; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * size],
                rows + static_cast<size_t>(size - 1 - y) * size * 4, static_cast<size_t>(size) * 4);
  // With every alpha zero the image carries no alpha, so it counts as none and the caller can fall
  // back to LoadedIconPixels.
  if (std::none_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) != 0; }))
    return {};
  return pixels;
}

// The same pixels by way of the window system, which also scales an icon that has no image of
// that size.
std::vector<uint32_t> LoadedIconPixels(const wchar_t* name, int size) {
  // LoadImageW scales to size x size when the icon has no image of that size.
  auto icon = static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  if (!icon) return {};
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) {
    DestroyIcon(icon);
    return {};
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = size;
  bi.bmiHeader.biHeight = -size;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  // GetDIBits converts the icon's colour bitmap into 32-bit top-down pixels and must report all
  // `size` rows copied.
  HDC dc = GetDC(nullptr);
  const bool ok = info.hbmColor && GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(size),
                                             pixels.data(), &bi, DIB_RGB_COLORS) == size;
  ReleaseDC(nullptr, dc);
  // GetIconInfo hands out fresh bitmaps, which must be deleted here along with the icon.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  DestroyIcon(icon);
  if (!ok) pixels.clear();
  return pixels;
}

// Puts an icon (straight alpha) into row `row` of a sheet `2 * size` wide: premultiplied for
// blending on the left, a faded grey copy for disabled buttons on the right.
void PutIcon(std::vector<uint32_t>& sheet, int size, int row, const std::vector<uint32_t>& icon) {
  for (int y = 0; y < size; ++y) {
    // Each sheet line is 2 * size pixels wide, and item `row` begins at line row * size.
    uint32_t* line = &sheet[(static_cast<size_t>(row) * size + y) * 2 * size];
    for (int x = 0; x < size; ++x) {
      const uint32_t p = icon[static_cast<size_t>(y) * size + x];
      const uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Premultiplied, as an alpha blend with AC_SRC_ALPHA expects: a = 128, r = 200 gives 200 *
      // 128 / 255 = 100.
      line[x] = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
      // A grey level weighted 30/59/11 per cent for red, green and blue.
      const uint32_t lum = (r * 30 + g * 59 + b * 11) / 100;
      // The grey is squeezed into 110..220, so black gives 110 and white gives 220.
      const uint32_t light = 110 + lum * 110 / 255;
      // The disabled copy keeps 55 per cent of the alpha: 255 becomes 140.
      const uint32_t fa = a * 55 / 100;
      // Premultiplied grey: white at full alpha gives 220 * 140 / 255 = 120.
      const uint32_t v = light * fa / 255;
      line[size + x] = (fa << 24) | (v << 16) | (v << 8) | v;
    }
  }
}

// The stock DC brush takes the colour just set, so no brush is created or freed.
void PaintSolid(HDC dc, const RECT& r, COLORREF colour) {
  SetDCBrushColor(dc, colour);
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// RoundRect outlines with the pen and fills with the brush; both selections are restored
// afterwards.
void Frame(HDC dc, const RECT& r, COLORREF fill, COLORREF edge, int radius) {
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
  SetDCPenColor(dc, edge);
  SetDCBrushColor(dc, fill);
  RoundRect(dc, r.left, r.top, r.right, r.bottom, radius, radius);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

void EdgeLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  HGDIOBJ old = SelectObject(dc, GetStockObject(DC_PEN));
  SetDCPenColor(dc, colour);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
}


// DT_NOPREFIX shows an '&' in a caption as itself instead of underlining the next letter.
void DrawLabel(HDC dc, const std::u16string& text, RECT r, UINT format, COLORREF colour) {
  SetTextColor(dc, colour);
  const std::wstring w = W(text);
  ::DrawTextW(dc, w.c_str(), static_cast<int>(w.size()), &r, format | DT_NOPREFIX);
}

RECT WinRect(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// DrawFocusRect draws by XOR, so each paint must draw a focus frame only once; `inset` pulls it
// inside the rectangle.
void FocusFrame(HDC dc, RECT r, int inset, COLORREF colour) {
  InflateRect(&r, -inset, -inset);
  SetTextColor(dc, colour);
  DrawFocusRect(dc, &r);
}

}  // namespace

RibbonPainter::~RibbonPainter() { FreeIcons(); }

// Also called by the destructor and at the start of LoadIcons; resetting the sheet empties `has`,
// so DrawIcon draws nothing until icons are loaded again.
void RibbonPainter::FreeIcons() {
  for (IconSheet* sheet : {&smallIcons_, &largeIcons_}) {
    if (sheet->bitmap) DeleteObject(sheet->bitmap);
    *sheet = IconSheet{};
  }
}

void RibbonPainter::LoadIcons(const RibbonModel& model, UINT dpi) {
  FreeIcons();
  dpi_ = dpi;
  const auto& items = model.Items();
  // Large for large buttons and for the button of a folded group.
  for (auto [sheet, size] : {std::pair{&largeIcons_, S(32)}, {&smallIcons_, S(16)}}) {
    sheet->size = size;
    sheet->has.assign(items.size(), false);
    // Starts all zero, so items without an icon leave fully transparent rows.
    std::vector<uint32_t> pixels(static_cast<size_t>(2) * size * size * items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      if (!items[i].icon) continue;
      // The resource name is the item's icon name widened character by character after a prefix.
      std::wstring name = L"RIBBON_";
      for (const char* c = items[i].icon; *c; ++c) name += static_cast<wchar_t>(*c);
      // Reading the resource directly comes first; the window system is asked only when that gives
      // nothing, and it can also scale.
      std::vector<uint32_t> icon = IconResourcePixels(name.c_str(), size);
      if (icon.empty()) icon = LoadedIconPixels(name.c_str(), size);
      if (icon.empty()) continue;
      PutIcon(pixels, size, static_cast<int>(i), icon);
      sheet->has[i] = true;
    }
    // With no items the sheet would have zero height, so it gets no bitmap.
    if (!items.empty())
      sheet->bitmap = MakeDib(2 * size, size * static_cast<int>(items.size()), pixels);
  }
}

// Takes the left half of item `index`'s row when enabled and the grey right half otherwise,
// blending per pixel.
void RibbonPainter::DrawIcon(HDC dc, size_t index, bool large, int x, int y, bool enabled) const {
  const IconSheet& sheet = large ? largeIcons_ : smallIcons_;
  if (!sheet.bitmap || index >= sheet.has.size() || !sheet.has[index]) return;
  const int size = sheet.size;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, sheet.bitmap);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  GdiAlphaBlend(dc, x, y, size, size, mem, enabled ? 0 : size, static_cast<int>(index) * size,
                size, size, blend);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// Draws from back to front, so items, folded group buttons and the chevron come last and lie over
// the panel and the separators.
void RibbonPainter::Paint(HDC dc, const RECT& client, const RibbonModel& model,
                          const RibbonPaintState& state, const TextSource& texts, HFONT font,
                          int fontHeight) const {
  using HK = RibbonHit::Kind;
  const RibbonBands& bands = model.Bands();
  const int tabHeight = bands.tabHeight;
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  // The tab row in the window's colour, the panel below it in the bar's.
  PaintSolid(dc, RECT{client.left, client.top, client.right, tabHeight}, kBarWindowColour);
  PaintSolid(dc, RECT{client.left, tabHeight, client.right, client.bottom}, kBarBackground);
  EdgeLine(dc, client.left, tabHeight, client.right, tabHeight, kBarEdge);
  // Right and bottom are exclusive, so the last row is client.bottom - 1.
  EdgeLine(dc, client.left, client.bottom - 1, client.right, client.bottom - 1, kBarEdge);
  // The application button.
  const RECT appButton = WinRect(model.ApplicationButton());
  // The application button stays highlighted while its menu is open.
  const bool appHot = state.hot.kind == HK::ApplicationButton || state.appMenuOpen;
  PaintSolid(dc, appButton, appHot ? kBarAccentHot : kBarAccent);
  DrawLabel(dc, RibbonCaptionText(texts.Text(kRibbonAppCaptionText)), appButton,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE, RGB(255, 255, 255));
  // Focus frames are drawn only while the bar has the keyboard focus.
  if (state.keyFocus.kind == HK::ApplicationButton && state.hasFocus)
    FocusFrame(dc, appButton, S(2), RGB(255, 255, 255));
  const auto& tabs = model.Tabs();
  for (size_t t = 0; t < tabs.size(); ++t) {
    const RECT r = WinRect(tabs[t].rect);
    const RibbonHit self{HK::Tab, static_cast<int>(t)};
    const bool active = static_cast<int>(t) == model.ActiveTab();
    // The active tab is drawn in the panel's colour with three edges and no bottom edge.
    if (active) {
      PaintSolid(dc, r, kBarBackground);
      EdgeLine(dc, r.left, r.bottom, r.left, r.top, kBarEdge);
      EdgeLine(dc, r.left, r.top, r.right - 1, r.top, kBarEdge);
      EdgeLine(dc, r.right - 1, r.top, r.right - 1, r.bottom, kBarEdge);
    } else if (state.hot == self) {
      // A hot inactive tab's highlight stops one pixel short of the tab's bottom.
      RECT h = r;
      h.bottom -= 1;
      PaintSolid(dc, h, kBarHighlight);
    }
    DrawLabel(dc, texts.Text(tabs[t].captionText), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
              active ? kBarAccent : kBarText);
    if (state.keyFocus == self && state.hasFocus) FocusFrame(dc, r, S(2), kBarText);
  }
  const auto& groups = model.Groups();
  for (const auto& group : groups) {
    // Overflow groups are reached only through the chevron, so they take no room here.
    if (!group.shown || group.tab != model.ActiveTab() || group.overflow) continue;
    RECT caption{group.rect.left, group.rect.bottom - bands.captionHeight, group.rect.right,
                 group.rect.bottom};
    // A folded group's caption is drawn on its button by PaintFoldedGroup instead.
    if (!group.folded) {
      DrawLabel(dc, texts.Text(group.captionText), caption,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, kBarGroupText);
    }
    // The separator runs one pixel right of each group, inset 3 scaled pixels from the top and
    // bottom.
    const int sx = group.rect.right + S(1);
    EdgeLine(dc, sx, group.rect.top + S(3), sx, group.rect.bottom - S(3), kBarEdge);
  }
  for (size_t i = 0; i < model.Items().size(); ++i) {
    if (model.ItemOnBar(i)) PaintItem(dc, model, i, state, fontHeight);
  }
  for (size_t g = 0; g < groups.size(); ++g) {
    if (model.FoldedOnBar(g)) PaintFoldedGroup(dc, model, g, state, texts, fontHeight);
  }
  if (model.Chevron()) PaintChevron(dc, model, state);
  SelectObject(dc, oldFont);
}

// Hot applies only to an enabled item, and down only to one that is also hot, so an item still
// pressed after the pointer left it draws as normal. For buttons the frame shows down first, then
// checked, then hot.
void RibbonPainter::PaintItem(HDC dc, const RibbonModel& model, size_t index,
                              const RibbonPaintState& state, int fontHeight) const {
  using K = RibbonItemKind;
  const RibbonModel::Item& item = model.Items()[index];
  const RibbonHit self{RibbonHit::Kind::Item, static_cast<int>(index)};
  const bool hot = state.hot == self && item.enabled;
  const bool down = state.pressed == self && hot;
  const bool focused = state.keyFocus == self && state.hasFocus;
  const COLORREF textColour = item.enabled ? kBarText : kBarDisabledText;
  const RECT r = WinRect(item.rect);
  const int radius = S(4);
  const int largeIcon = model.Bands().largeIcon, smallIcon = model.Bands().smallIcon;
  if (item.kind == K::Large || item.kind == K::Small) {
    if (down) {
      Frame(dc, r, kBarPressed, kBarHotEdge, radius);
    } else if (item.checked) {
      Frame(dc, r, kBarChecked, kBarCheckedEdge, radius);
    } else if (hot) {
      Frame(dc, r, kBarHighlight, kBarHotEdge, radius);
    }
  } else if (item.kind == K::Check && hot) {
    // A check item's hot frame has no separate edge colour.
    Frame(dc, r, kBarHighlight, kBarHighlight, radius);
  }
  switch (item.kind) {
    case K::Large: {
      // The large icon is centred across the button, 4 scaled pixels down, with the caption under
      // it.
      const int iconX = r.left + (r.right - r.left - largeIcon) / 2;
      const int iconY = r.top + S(4);
      DrawIcon(dc, index, true, iconX, iconY, item.enabled);
      RECT text{r.left + S(2), iconY + largeIcon + S(3), r.right - S(2), r.bottom};
      // splitAt breaks the caption over two lines and drops the character at that index: "Play
      // all" with splitAt 4 gives "Play" and "all".
      if (item.splitAt >= 0 && static_cast<size_t>(item.splitAt) < item.caption.size()) {
        RECT first = text;
        first.bottom = first.top + fontHeight;
        DrawLabel(dc, item.caption.substr(0, static_cast<size_t>(item.splitAt)), first,
                  DT_CENTER | DT_SINGLELINE | DT_TOP, textColour);
        RECT second = text;
        second.top = first.bottom;
        DrawLabel(dc, item.caption.substr(static_cast<size_t>(item.splitAt) + 1), second,
                  DT_CENTER | DT_SINGLELINE | DT_TOP, textColour);
      } else {
        DrawLabel(dc, item.caption, text, DT_CENTER | DT_SINGLELINE | DT_TOP, textColour);
      }
      break;
    }
    case K::Small: {
      const int iconX = r.left + S(4);
      DrawIcon(dc, index, false, iconX, r.top + (r.bottom - r.top - smallIcon) / 2, item.enabled);
      RECT text{iconX + smallIcon + S(5), r.top, r.right, r.bottom};
      DrawLabel(dc, item.caption, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, textColour);
      break;
    }
    case K::Check: {
      const int box = S(13);
      // The box is 13 scaled pixels square, centred vertically and 4 scaled pixels in from the
      // left.
      RECT b{r.left + S(4), r.top + (r.bottom - r.top - box) / 2, 0, 0};
      b.right = b.left + box;
      b.bottom = b.top + box;
      const COLORREF edge = !item.enabled ? kBarHotEdge : (hot ? kBarAccent : RGB(120, 120, 120));
      Frame(dc, b, item.enabled ? RGB(255, 255, 255) : kBarBackground, edge, S(2));
      if (item.checked) {
        // A tick drawn with a pen as thick as the resolution asks.
        HPEN pen =
            CreatePen(PS_SOLID, std::max(2, S(2)), item.enabled ? kBarAccent : kBarDisabledText);
        HGDIOBJ old = SelectObject(dc, pen);
        const int s = box;
        // The tick is placed in thirteenths of the box, so at 13 pixels its points sit at (3, 7),
        // (5, 9) and (10, 4) inside it.
        POINT tick[] = {{b.left + s * 3 / 13, b.top + s * 7 / 13},
                        {b.left + s * 5 / 13, b.top + s * 9 / 13},
                        {b.left + s * 10 / 13, b.top + s * 4 / 13}};
        Polyline(dc, tick, 3);
        SelectObject(dc, old);
        DeleteObject(pen);
      }
      RECT text{b.right + S(6), r.top, r.right, r.bottom};
      DrawLabel(dc, item.caption, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, textColour);
      break;
    }
    // Only the label is drawn here, and splitAt serves as its width in pixels.
    case K::Spinner:
    case K::Gallery: {
      RECT text{r.left + S(4), r.top, r.left + S(4) + item.splitAt, r.bottom};
      DrawLabel(dc, item.caption, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, kBarText);
      break;
    }
  }
  // Items use a one-pixel inset for the focus frame, tabs and the application button 2 scaled
  // pixels.
  if (focused) FocusFrame(dc, r, 1, kBarText);
}

namespace {

// A small filled triangle pointing down, its top edge centred on cx at y.
void DownArrow(HDC dc, int cx, int y, int a) {
  // For a = 3 the top edge runs from cx - 3 to cx + 4 and the point lies 4 pixels below.
  POINT arrow[] = {{cx - a, y}, {cx + a + 1, y}, {cx, y + a + 1}};
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
  SetDCPenColor(dc, kBarText);
  SetDCBrushColor(dc, kBarText);
  Polygon(dc, arrow, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

}  // namespace

// The button shows the icon of the group's first item that has one, always in its enabled form,
// then the caption and a drop-down arrow.
void RibbonPainter::PaintFoldedGroup(HDC dc, const RibbonModel& model, size_t g,
                                     const RibbonPaintState& state, const TextSource& texts,
                                     int fontHeight) const {
  const auto& group = model.Groups()[g];
  const RibbonHit self{RibbonHit::Kind::FoldedGroup, static_cast<int>(g)};
  const RECT r = WinRect(group.button);
  const int largeIcon = model.Bands().largeIcon;
  if (state.hot == self) Frame(dc, r, kBarHighlight, kBarHotEdge, S(4));
  // The picture of the group's first command that has one.
  for (size_t i : model.GroupItems(g)) {
    if (model.Items()[i].icon) {
      DrawIcon(dc, i, true, r.left + (r.right - r.left - largeIcon) / 2, r.top + S(4), true);
      break;
    }
  }
  // The caption line starts 7 scaled pixels below the button's top plus the large icon's height
  // and is one font height tall.
  RECT text{r.left, r.top + S(7) + largeIcon, r.right, r.top + S(7) + largeIcon + fontHeight};
  DrawLabel(dc, texts.Text(group.captionText), text, DT_CENTER | DT_SINGLELINE | DT_TOP, kBarText);
  // The drop-down arrow under the caption.
  DownArrow(dc, (r.left + r.right) / 2, text.bottom + S(3), S(3));
  if (state.keyFocus == self && state.hasFocus) FocusFrame(dc, r, 1, kBarText);
}

void RibbonPainter::PaintChevron(HDC dc, const RibbonModel& model,
                                 const RibbonPaintState& state) const {
  // The model has one chevron, so its hit index is 0.
  const RibbonHit self{RibbonHit::Kind::Chevron, 0};
  const RECT r = WinRect(*model.Chevron());
  if (state.hot == self) Frame(dc, r, kBarHighlight, kBarHotEdge, S(4));
  // Two arrows pointing down, one above the other: more below.
  const int cx = (r.left + r.right) / 2;
  const int a = S(3);
  // Centres the pair: with a = 3 the first arrow's top is 4 pixels above the middle and the second
  // starts a + 3 = 6 pixels lower.
  const int y = (r.top + r.bottom) / 2 - a - S(1);
  DownArrow(dc, cx, y, a);
  DownArrow(dc, cx, y + a + S(3), a);
  if (state.keyFocus == self && state.hasFocus) FocusFrame(dc, r, 1, kBarText);
}

}  // namespace tv
