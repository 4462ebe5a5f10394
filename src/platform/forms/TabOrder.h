#pragma once

class QWidget;

namespace vintrak::platform::forms {

// Puts the controls of a container that have a tab order into the focus chain in that order.
void applyTabOrder(QWidget &container);

} // namespace vintrak::platform::forms
