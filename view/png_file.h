#pragma once
// Writes a picture as PNG all or nothing: to a temporary file beside the
// target, renamed over it once complete, so that a failure keeps an existing file.

#include <QImage>
#include <string>

namespace view {

// Returns the error text, empty on success.
std::string writePng(const QImage& image, const std::string& path);

}  // namespace view
