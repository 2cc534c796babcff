// Two printable check boxes for report layouts: TmyCheckBox shows the state
// held in its Checked property, TmyDBCheckBox takes its state afresh from a
// field of its data pipeline, compared with two texts. The glyph is one
// character of the symbol font "WingDings", chosen by state and style.
#pragma once

#include "report/model/customcomponent.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace components {
Q_NAMESPACE

// One byte: the template reader keeps an ordinal of the declared size, so a
// stored ordinal above 3 survives a load.
enum TmyCheckStyleType : quint8 { csCheckInBox, csXInBox, csCheckMark, csXMark };
Q_ENUM_NS(TmyCheckStyleType)

// The texts the edit toolbar and the settings dialog show, by ordinal.
QStringList CheckStyleTexts();

// WingDings codes of the glyphs.
namespace glyph {
inline constexpr int CheckInBox = 254;
inline constexpr int XInBox = 253;
inline constexpr int CheckMark = 252;
inline constexpr int XMark = 251;
inline constexpr int EmptyBox = 168;
inline constexpr int Blank = 32;
}  // namespace glyph

// The glyph for a state and a style ordinal (any byte).
int CheckGlyphCode(bool checked, int styleOrdinal);

}  // namespace components

// The check boxes and their style keep the global names that templates and
// scripts know them by: the class registry and the template reader go by
// the meta-object's class name, and the style's values are stored bare.
using components::TmyCheckStyleType;
using components::csCheckInBox;
using components::csXInBox;
using components::csCheckMark;
using components::csXMark;

class TmyCustomCheckBox : public TppCustomComponent {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TmyCustomCheckBox(QObject* owner = nullptr);

    TmyCheckStyleType Style() const { return m_style; }
    // Dropped while the report generates; otherwise stored and announced.
    void setStyle(TmyCheckStyleType style);

    // The state to show: the stored flag here, the data-driven rule in the
    // data-aware box.
    virtual bool ReadChecked() const { return m_checked; }
    int GlyphCode() const { return components::CheckGlyphCode(ReadChecked(), m_style); }

    std::unique_ptr<TppPopupMenu> BuildPopupMenu(TppReport* report) override;
    void PaintDesignImage(QPainter& canvas) override;
    void FillDrawCommand(TppDrawCommand& command) override;

protected:
    // Stored and announced even while the report generates.
    void writeChecked(bool checked);
    // The designer, the generated pages and the design image hear of a change.
    void announceChange();

private:
    bool m_checked = true;
    TmyCheckStyleType m_style = csCheckInBox;
};

class TmyCheckBox : public TmyCustomCheckBox {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE setChecked)
    Q_PROPERTY(components::TmyCheckStyleType Style READ Style WRITE setStyle)

public:
    Q_INVOKABLE explicit TmyCheckBox(QObject* owner = nullptr);

    bool Checked() const { return ReadChecked(); }
    void setChecked(bool checked) { writeChecked(checked); }

    QString DefaultPropHint() const override;
    void ListDefaultPropValues(QStringList& values) override;
};

class TmyDBCheckBox : public TmyCustomCheckBox {
    Q_OBJECT
    Q_PROPERTY(QString BooleanFalse READ BooleanFalse WRITE setBooleanFalse)
    Q_PROPERTY(QString BooleanTrue READ BooleanTrue WRITE setBooleanTrue)
    Q_PROPERTY(components::TmyCheckStyleType Style READ Style WRITE setStyle)

public:
    Q_INVOKABLE explicit TmyDBCheckBox(QObject* owner = nullptr);

    QString BooleanFalse() const { return m_booleanFalse; }
    void setBooleanFalse(const QString& text);
    QString BooleanTrue() const { return m_booleanTrue; }
    void setBooleanTrue(const QString& text);

    std::unique_ptr<TppPopupMenu> BuildPopupMenu(TppReport* report) override;
    bool UsesDataField() const override { return true; }
    void BindPopupMenu(TppPopupMenu& menu) override;
    bool ReadChecked() const override;

    // The settings dialog, modal; OK writes the three settings back.
    Q_INVOKABLE void ShowSettings();

private:
    QString m_booleanFalse = QStringLiteral("False");
    QString m_booleanTrue = QStringLiteral("True");
};
