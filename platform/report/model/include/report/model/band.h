// Bands of a report. Each holds printable elements, placed from its top left
// corner, and gives them its code.
#pragma once

#include "report/model/customcomponent.h"

// Holds what all bands share, which is a code fixed at construction and a height, offset, print
// position and visibility open to Qt's property system. Each band class below passes its own code
// up and adds no state, so the class of such a band determines its BandCode(). Printable elements
// are kept as child components, and a band can refuse a child through CanHold.
class TppBand : public TppComponent {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
    Q_PROPERTY(int mmBottomOffset READ mmBottomOffset WRITE setmmBottomOffset)
    Q_PROPERTY(int mmHeight READ mmHeight WRITE setmmHeight)
    Q_PROPERTY(int mmPrintPosition READ mmPrintPosition WRITE setmmPrintPosition)

public:
    explicit TppBand(int code, QObject* owner = nullptr);

    // There is no setter: a band keeps its code for life.
    int BandCode() const { return m_code; }
    bool Visible() const { return m_visible; }
    void setVisible(bool v);
    // In thousandths of a millimetre, despite the prefix: SetUpLabelPage passes a stock's PitchY
    // here unchanged.
    int mmHeight() const { return m_mmHeight; }
    void setmmHeight(int v);
    int mmBottomOffset() const { return m_mmBottomOffset; }
    void setmmBottomOffset(int v);
    int mmPrintPosition() const { return m_mmPrintPosition; }
    void setmmPrintPosition(int v);

    // Picks the elements out of the children on each call and returns a list of its own, so a
    // caller that loops should keep the result.
    QList<TppCustomComponent*> Objects() const { return ChildrenOfType<TppCustomComponent>(); }
    bool CanHold(const TppComponent* child) const override;

protected:
    void ChildAdded(TppComponent* child) override;

private:
    int m_code;
    bool m_visible = true;
    // A new band has no height until one is set.
    int m_mmHeight = 0;
    int m_mmBottomOffset = 0;
    int m_mmPrintPosition = 0;
};

class TppTitleBand : public TppBand {
    Q_OBJECT
public:
    // Q_INVOKABLE lets a band be created through its meta-object, with the owner as the one
    // argument; the other band classes do the same.
    Q_INVOKABLE explicit TppTitleBand(QObject* owner = nullptr) : TppBand(model::BandCode::Title, owner) {}
};

class TppHeaderBand : public TppBand {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TppHeaderBand(QObject* owner = nullptr) : TppBand(model::BandCode::Header, owner) {}
};

class TppColumnHeaderBand : public TppBand {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TppColumnHeaderBand(QObject* owner = nullptr) : TppBand(model::BandCode::ColumnHeader, owner) {}
};

class TppDetailBand : public TppBand {
    Q_OBJECT
public:
    // In a label report this band stands for one row of labels, and its height is the distance
    // from one row to the next.
    Q_INVOKABLE explicit TppDetailBand(QObject* owner = nullptr) : TppBand(model::BandCode::Detail, owner) {}
};

class TppColumnFooterBand : public TppBand {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TppColumnFooterBand(QObject* owner = nullptr) : TppBand(model::BandCode::ColumnFooter, owner) {}
};

class TppFooterBand : public TppBand {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TppFooterBand(QObject* owner = nullptr) : TppBand(model::BandCode::Footer, owner) {}
};

class TppSummaryBand : public TppBand {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TppSummaryBand(QObject* owner = nullptr) : TppBand(model::BandCode::Summary, owner) {}
};
