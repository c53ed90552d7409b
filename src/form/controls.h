#pragma once
// Models of the controls of every window: what each control holds, nothing of how it is drawn.
// Writing a model from code starts no handling, with one exception kept by ComboBox: selecting a
// row runs its Click handling and setting a different text runs its Change handling.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "form/colours.h"

namespace vlt {

struct TextBox {
  std::string text;
  bool enabled = true;
  Colour back_colour = colours::window_background;
};

struct Label {
  std::string caption;
  Colour fore_colour = colours::window_text;
  bool visible = true;
  bool enabled = true;
};

struct Button {
  std::string caption;
  bool enabled = true;
};

struct Frame {
  std::string caption;
  bool enabled = true;
};

struct CheckBox {
  int value = 0;  // 0 not ticked, 1 ticked
  bool enabled = true;
};

// One button of an option pair. Setting one button of a pair clears the other (set_option).
struct OptionButton {
  bool value = false;
  bool enabled = true;
};

// Sets `chosen` and clears the other button of its pair.
inline void set_option(OptionButton& chosen, OptionButton& other) {
  chosen.value = true;
  other.value = false;
}

// An editable drop-down list. Items stay in the order added; `list_index` is -1 when no row is
// selected; `text` is what its edit field shows, which need not be an item.
class ComboBox {
 public:
  using Handler = std::function<void()>;

  ComboBox() = default;
  explicit ComboBox(std::string initial_text) : text_(std::move(initial_text)) {}

  const std::vector<std::string>& items() const { return items_; }
  int list_count() const { return static_cast<int>(items_.size()); }
  int list_index() const { return list_index_; }
  const std::string& text() const { return text_; }
  bool enabled() const { return enabled_; }
  void set_enabled(bool on) { enabled_ = on; }

  // From code: no handling runs.
  void add_item(std::string item) { items_.push_back(std::move(item)); }
  void clear();

  // From code: selects `row` (-1 clears the selection) and runs the Click handling. A row that
  // the list does not hold is ignored, so a list never points outside its items.
  void select(int row);
  // From code: a text different from the shown one leaves no row selected and runs Change.
  void set_text(std::string_view new_text);

  // From the user, through the window: choosing an item, typing (one call per keystroke, with the
  // whole new text; typed text leaves no row selected even when it equals an item), focus.
  void user_choose(int row) { select(row); }
  void user_type(std::string_view new_text);
  void user_focus();

  // Only the network-code selectors install handlers.
  Handler on_click;
  Handler on_change;
  Handler on_got_focus;

 private:
  std::vector<std::string> items_;
  int list_index_ = -1;
  std::string text_;
  bool enabled_ = true;
};

}  // namespace vlt
