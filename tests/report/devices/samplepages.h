// Small pages in the shape of the log book: Letter landscape, a title, a
// rule, a right-aligned page number, a WingDings box.
#pragma once

#include "report/draw/page.h"

#include <memory>

namespace sample {

TppPageSetup letterLandscape();

inline constexpr int kTitleLeft = 3863;
inline constexpr int kTitleTop = 3863;
inline constexpr int kPageNoLeft = 258393;
inline constexpr int kPageNoWidth = 17198;
inline constexpr int kPageNoTop = 200000;

std::unique_ptr<TppPage> page(int pageNo);
TppPageList pages(int count);

// Makes pages on demand and counts how many are alive at once.
class CountingSource : public TppPageSource {
public:
    explicit CountingSource(int pages) : m_pages(pages) {}
    TppPageSetup setup() const override { return letterLandscape(); }
    std::unique_ptr<TppPage> nextPage() override;

    int made() const { return m_made; }
    int mostAlive() const { return m_mostAlive; }

private:
    int m_pages;
    int m_made = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    int m_mostAlive = 0;
};

}  // namespace sample
