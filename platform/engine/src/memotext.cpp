#include "engine/memotext.h"

#include <paradox/table.h>

#include <algorithm>

namespace engine {

namespace {

// A variant holding a memo's text converts to a string as one holding the
// string would (toString(), comparisons by text).
void registerConversion()
{
    static const bool registered = QMetaType::registerConverter<TMemoText, QString>(&TMemoText::toString);
    (void)registered;
}

}  // namespace

TMemoText::TMemoText(std::string bytes, int codePage)
    : bytes_(std::make_shared<const std::string>(std::move(bytes))),
      high_(paradox::highCharacters(codePage)),
      codePage_(codePage)
{
    registerConversion();
}

QString TMemoText::mid(qsizetype from, qsizetype count) const
{
    const qsizetype n = size();
    if (from < 0 || from >= n || count <= 0)
        return {};
    count = std::min(count, n - from);
    QString out(count, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes_->data()) + from;
    char16_t* chars = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < count; ++i)
        chars[i] = in[i] < 0x80 ? char16_t(in[i]) : char16_t(high_[in[i] - 0x80]);
    return out;
}

std::string TMemoText::toUtf8() const
{
    return paradox::decodeText(bytes(), codePage_);
}

}  // namespace engine
