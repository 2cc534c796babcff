// A long memo's text as its table stores it: one byte a character in the
// table's single-byte code page. Copies share the bytes, and the text is
// decoded a piece at a time where it is shown, so that a memo of many
// megabytes is held once in its own size instead of as a string of twice
// that. A field hands it out with TField::AsMemoText(); its Value() and
// AsString() give the whole text as a string.
#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class TMemoText {
public:
    TMemoText() = default;
    // Takes `bytes` over; `codePage` as the table's header names it.
    TMemoText(std::string bytes, int codePage);

    bool isNull() const { return !bytes_; }
    // Characters, one a byte.
    qsizetype size() const { return bytes_ ? qsizetype(bytes_->size()) : 0; }
    // Up to `count` characters from `from` (fewer at the end).
    QString mid(qsizetype from, qsizetype count) const;
    QString toString() const { return mid(0, size()); }
    // The text in UTF-8, as the Paradox library takes text.
    std::string toUtf8() const;
    std::string_view bytes() const { return bytes_ ? std::string_view(*bytes_) : std::string_view(); }

    friend bool operator==(const TMemoText& a, const TMemoText& b)
    {
        return a.bytes() == b.bytes() && (a.isNull() || a.high_ == b.high_);
    }

private:
    std::shared_ptr<const std::string> bytes_;
    const std::uint16_t* high_ = nullptr;   // characters of bytes 0x80..0xFF
    int codePage_ = 0;
};

}  // namespace engine
Q_DECLARE_METATYPE(engine::TMemoText)
