#pragma once
// The platform's questions: the masked password prompt and the configuration file dialogs.

#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "record/file_commands.h"

class QWidget;

namespace vlt::qt {

// The modal prompt titled "VELTRANIS": one message, an empty masked field, OK and Cancel.
// Cancel gives an empty text, the same as OK on an empty field.
std::string ask_password(QWidget* parent, const std::string& message);

// "desc|pattern|desc|pattern|" as the file commands give it, as Qt's name filters. A description
// that already names its pattern in brackets is kept as it is.
QStringList name_filters(std::string_view filter);

class QtFileDialogs final : public record::FileDialogs {
 public:
  explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void set_parent(QWidget* parent) { parent_ = parent; }

  std::optional<std::string> show_open(std::string_view filter, int filter_index) override;
  std::optional<std::string> show_save(std::string_view filter, int filter_index) override;

 private:
  std::optional<std::string> show(bool save, std::string_view filter, int filter_index);
  QWidget* parent_;
};

}  // namespace vlt::qt
