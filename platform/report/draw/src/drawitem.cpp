/*
 * Streams draw items and keeps the tables their indices point into: fonts, component and band
 * pairs, and images. The index functions look for an existing entry and otherwise append one, so
 * indices handed out earlier keep their meaning. The lookups accept an index outside the table, -1
 * included, and answer with a default font, a null pointer or a null image.
 */
#include "report/draw/drawitem.h"

#include "report/draw/font.h"

#include <QDataStream>

QDataStream& draw::operator<<(QDataStream& out, const DrawItem& item)
{
    out << quint8(item.kind) << item.flags << item.rect << item.text << item.extra << item.color << item.tag
        << item.font << item.source << item.dataType;
    return out;
}

// Reads the fields in the order operator<< writes them; a change to one needs the same change in
// the other. A kind byte past RichText becomes None, so later switches meet a known kind.
QDataStream& draw::operator>>(QDataStream& in, DrawItem& item)
{
    quint8 kind = 0;
    in >> kind >> item.flags >> item.rect >> item.text >> item.extra >> item.color >> item.tag >> item.font
        >> item.source >> item.dataType;
    item.kind = kind <= quint8(DrawKind::RichText) ? DrawKind(kind) : DrawKind::None;
    return in;
}

namespace {

// Fonts that sameAs calls equal must hash alike, or fontIndex misses the entry and stores a second
// one.
size_t fontHash(const TppFont& f)
{
    return qHashMulti(0, f.Name(), f.Size(), f.Height(), f.isCellHeight(), f.Style().toInt(), f.Color().rgba(),
                      f.Charset(), f.PixelsPerInch());
}

}  // namespace

TppPageTables::TppPageTables() : m_defaultFont(std::make_unique<TppFont>()) {}

TppPageTables::~TppPageTables() = default;

int TppPageTables::fontIndex(const TppFont& font)
{
    // Texts one after another mostly share their font.
    if (m_lastFont >= 0 && m_fonts[std::size_t(m_lastFont)]->sameAs(font))
        return m_lastFont;
    const size_t hash = fontHash(font);
    // Different fonts may share a hash, so each entry under it is compared in full.
    for (auto it = m_fontsByHash.constFind(hash); it != m_fontsByHash.constEnd() && it.key() == hash; ++it) {
        if (m_fonts[std::size_t(*it)]->sameAs(font)) {
            m_lastFont = *it;
            return *it;
        }
    }
    auto copy = std::make_unique<TppFont>();
    copy->assign(font);
    m_fonts.push_back(std::move(copy));
    m_lastFont = int(m_fonts.size()) - 1;
    m_fontsByHash.insert(hash, m_lastFont);
    return m_lastFont;
}

const TppFont& TppPageTables::font(int index) const
{
    return index >= 0 && index < fontCount() ? *m_fonts[std::size_t(index)] : *m_defaultFont;
}

int TppPageTables::sourceIndex(QObject* component, QObject* band)
{
    if (component == nullptr && band == nullptr)
        return -1;
    const auto key = qMakePair(component, band);
    auto it = m_sourcesByPair.find(key);
    // An entry whose objects are gone may share their addresses with new ones.
    if (it != m_sourcesByPair.end()) {
        const Source& s = m_sources[std::size_t(*it)];
        if (s.component == component && s.band == band)
            return *it;
    }
    m_sources.push_back({component, band});
    const int index = int(m_sources.size()) - 1;
    // Takes over the key from an entry whose objects are gone; items holding the old index still
    // reach that old entry, not the new objects.
    m_sourcesByPair.insert(key, index);
    return index;
}

QObject* TppPageTables::component(int index) const
{
    return index >= 0 && index < int(m_sources.size()) ? m_sources[std::size_t(index)].component.data() : nullptr;
}

QObject* TppPageTables::band(int index) const
{
    return index >= 0 && index < int(m_sources.size()) ? m_sources[std::size_t(index)].band.data() : nullptr;
}

// Images are matched by cache key, not by pixels: copies of one QImage share an entry, while the
// same picture loaded twice takes two.
int TppPageTables::imageIndex(const QImage& image)
{
    if (image.isNull())
        return -1;
    if (auto it = m_imagesByKey.constFind(image.cacheKey()); it != m_imagesByKey.constEnd())
        return *it;
    m_images.push_back(image);
    const int index = int(m_images.size()) - 1;
    m_imagesByKey.insert(image.cacheKey(), index);
    return index;
}

QImage TppPageTables::image(int index) const
{
    return index >= 0 && index < int(m_images.size()) ? m_images[std::size_t(index)] : QImage();
}
