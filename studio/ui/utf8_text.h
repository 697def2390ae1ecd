#pragma once
// The engines speak UTF-8 strings, the window QString.

#include <QString>
#include <string>

namespace studio::ui {

inline QString fromUtf8(const std::string& text) {
  return QString::fromStdString(text);
}

inline std::string toUtf8(const QString& text) {
  return text.toStdString();
}

}  // namespace studio::ui
