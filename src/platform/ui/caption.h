#pragma once

#include <QString>

namespace ui {

// A caption in the programs' form, where "\<" marks the next letter as the access key, in
// Qt's form: "\<Firma/y" becomes "&Firma/y" and a plain "&" is doubled so it stays visible.
QString accessKeyCaption(const QString& caption);

} // namespace ui
