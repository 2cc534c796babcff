// The format toolbar: font name, size and styles, text alignment, font and
// fill colour, line colour and width, written to every selected component
// that has the property, as one undo step per change.
#pragma once

#include <QToolBar>

class QColor;
class QComboBox;
class QFontComboBox;
class QSpinBox;

namespace designer {

class TppDesignDocument;

class TppFormatToolBar : public QToolBar {
    Q_OBJECT

public:
    TppFormatToolBar(TppDesignDocument& document, QWidget* parent = nullptr);

    QFontComboBox* FontBox() const { return m_font; }
    QSpinBox* SizeBox() const { return m_size; }
    QSpinBox* LineWidthBox() const { return m_lineWidth; }
    void Reload();
    // Writes `value` at `path` on the selected components that have it.
    void Apply(const QByteArray& path, const QVariant& value);
    void ToggleStyle(int styleBit, bool on);
    // The fill: Brush.Color where there is a brush, else Color; one step.
    void ApplyFill(const QColor& colour);

private:
    void chooseColour(const QByteArray& path);

    TppDesignDocument& m_document;
    QFontComboBox* m_font;
    QSpinBox* m_size;
    QSpinBox* m_lineWidth;
    QAction* m_bold;
    QAction* m_italic;
    QAction* m_underline;
    bool m_loading = false;
};

}  // namespace designer
