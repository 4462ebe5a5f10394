#pragma once

namespace vintrak::platform::forms {

// What a component keeps for scripts where its widget has no place of its own, held as a
// dynamic property under these names.
inline constexpr char kTag[] = "vintrak_tag";
inline constexpr char kColor[] = "vintrak_color";
inline constexpr char kFontColor[] = "vintrak_font_color";
inline constexpr char kTabOrder[] = "vintrak_tab_order";
inline constexpr char kModalResult[] = "vintrak_modal_result";
inline constexpr char kCancelButton[] = "vintrak_cancel";
inline constexpr char kKind[] = "vintrak_kind"; // of a bit button or a date picker
inline constexpr char kGroupIndex[] = "vintrak_group";
inline constexpr char kDisplayFormat[] = "vintrak_format";
inline constexpr char kGridOptions[] = "vintrak_options";
inline constexpr char kComponentRow[] = "vintrak_row"; // of objects that are no components (TColumn)
inline constexpr char kStringsSettings[] = "vintrak_strings_settings"; // delimiters of Items and Lines

} // namespace vintrak::platform::forms
