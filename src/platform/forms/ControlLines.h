#pragma once

#include <QStringList>

class QObject;

namespace vintrak::platform::forms {

// The lines of a control that holds a list, as its Items or Lines see them: the entries of a
// combo box, list box or radio group, the lines of a memo (a last empty line does not count).
// Other objects raise a script error. Setting them keeps the entries that stay the same in
// front, so the selected entry stays selected; lists and combo boxes fire no event for it,
// a memo fires its change event.
QStringList controlLines(const QObject &control);
void setControlLines(QObject &control, const QStringList &lines);
// Whether the lines keep objects of their own (AddObject): those of lists, not a memo's.
bool linesKeepObjects(const QObject &control);

} // namespace vintrak::platform::forms
