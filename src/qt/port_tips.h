#pragma once
// The port field tells which device each of "com 1".."com 8" stands for, and whether that device
// is there right now (an adapter comes and goes), in its tooltip and in each item's.

#include <QString>
#include <array>
#include <string>

class QComboBox;

namespace vlt::qt {

// "com 3: /dev/ttyUSB2", or "com 3: /dev/ttyUSB2 (non presente)" when no such device exists.
QString port_tip(int number, const std::string& device);

// What the field's tooltip says for its text: the port it names, or every port when it names none.
QString field_tip(const QString& text, const std::array<std::string, 8>& devices);

// Keeps the tooltips of `field` and of its items up to date each time one is about to show.
void show_port_devices(QComboBox* field, const std::array<std::string, 8>& devices);

}  // namespace vlt::qt
