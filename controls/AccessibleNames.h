#pragma once

class QWidget;

// Names for the screen reader where a control shows no text of its own: a picture button or a
// field without a label says what its hint or its placeholder says.
namespace AccessibleNames {

// Names every such control in root that has no name yet and no label that names it.
void fromHints(QWidget *root);

} // namespace AccessibleNames
