// Rich text components: formatted text of the layout's own, and formatted
// text from a field of a data pipeline. The content is HTML as Qt's text
// document reads it (a text without markup is plain text, its line breaks
// kept); it prints as real text on every device (report/draw/drawrichtext.h).
#pragma once

#include "report/model/customcomponent.h"
#include "report/model/stretch.h"

class TppCustomRichText : public TppCustomComponent, public TppStretchable {
    Q_OBJECT
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)

public:
    Q_INVOKABLE explicit TppCustomRichText(QObject* owner = nullptr);

    // Grow downwards to the content's height when printed.
    bool Stretch() const { return m_stretch; }
    void setStretch(bool v);
    bool Stretches() const override { return m_stretch; }
    // Pieces cut between lines, each drawn from where the last one ended.
    std::unique_ptr<TppStretchLayout> StartStretch() override;

    // The content for the current record.
    virtual QString RichTextContent() const { return {}; }
    QString PlainText() const;
    // The height the content needs at the element's width, thousandths of
    // a millimetre.
    int ContentHeight() const;

    void PaintDesignImage(QPainter& canvas) override;
    void FillDrawCommand(TppDrawCommand& command) override;
    std::unique_ptr<TppPopupMenu> BuildPopupMenu(TppReport* report) override;

protected:
    // What the design image shows.
    virtual QString DesignContent() const { return RichTextContent(); }

private:
    bool m_stretch = false;
};

class TppRichText : public TppCustomRichText {
    Q_OBJECT
    Q_PROPERTY(QString RichText READ RichText WRITE setRichText)

public:
    Q_INVOKABLE explicit TppRichText(QObject* owner = nullptr);

    QString RichText() const { return m_richText; }
    void setRichText(const QString& t);
    QString RichTextContent() const override { return m_richText; }

private:
    QString m_richText;
};

class TppDBRichText : public TppCustomRichText {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TppDBRichText(QObject* owner = nullptr);

    bool UsesDataField() const override { return true; }
    QString RichTextContent() const override { return FieldText(); }

protected:
    // The field's name: there is no record while designing.
    QString DesignContent() const override { return DataField(); }
};
