/*
 * Builds the fixed page that the device tests measure, and a source that hands out such pages one
 * by one. The tests rely on the exact positions, on the navy colour and on the title being the
 * first command, so a change here shifts what they expect. Every page carries the same setup and
 * differs only in its number.
 */
#include "samplepages.h"

TppPageSetup sample::letterLandscape()
{
    TppPageSetup setup;
    setup.PaperName = QStringLiteral("Letter");
    setup.Orientation = draw::poLandscape;
    // Already the landscape measures, width greater than height: about 11 by 8.5 inches. The
    // margins of 2540 are a tenth of an inch.
    setup.mmPaperWidth = 279401;
    setup.mmPaperHeight = 215900;
    setup.mmMarginLeft = setup.mmMarginTop = setup.mmMarginRight = setup.mmMarginBottom = 2540;
    setup.DocumentName = QStringLiteral("Log book");
    return setup;
}

std::unique_ptr<TppPage> sample::page(int pageNo)
{
    auto page = std::make_unique<TppPage>();
    page->setPageNo(pageNo);
    page->setSetup(letterLandscape());

    auto* title = page->add<TppDrawText>();
    title->setRect({kTitleLeft, kTitleTop, 27517, 8202});
    title->setText(QStringLiteral("Contacts"));
    title->setTransparent(true);
    title->Font()->setName(QStringLiteral("TIMES NEW ROMAN"));
    title->Font()->setSize(20);
    title->Font()->setStyle(draw::fsBold | draw::fsItalic);
    title->Font()->setColor(QColor(0, 0, 128));

    auto* rule = page->add<TppDrawLine>();
    // The right end, 3863 + 271728 = 275591, is also the right edge of the page number: 258393 +
    // 17198.
    rule->setRect({3863, 20000, 271728, 3969});
    rule->Pen()->setColor(QColor(0, 0, 128));
    rule->setWeight(1.5);

    auto* box = page->add<TppDrawText>();
    box->setRect({3863, 30000, 6350, 6350});
    box->setText(QString(QChar(254)));
    box->setTransparent(true);
    box->Font()->setName(QStringLiteral("WingDings"));
    box->Font()->setCharset(draw::SYMBOL_CHARSET);
    // A positive height is a cell height, whereas setSize on the other texts gives a point size.
    box->Font()->setHeight(24);

    auto* pageNoText = page->add<TppDrawText>();
    pageNoText->setRect({kPageNoLeft, kPageNoTop, kPageNoWidth, 4498});
    pageNoText->setText(QStringLiteral("Page %1").arg(pageNo));
    pageNoText->setTransparent(true);
    pageNoText->setTextAlignment(draw::taRightJustified);
    pageNoText->Font()->setName(QStringLiteral("TIMES NEW ROMAN"));
    pageNoText->Font()->setSize(9);
    return page;
}

TppPageList sample::pages(int count)
{
    TppPageList list(letterLandscape());
    for (int n = 1; n <= count; ++n)
        list.append(page(n));
    return list;
}

std::unique_ptr<TppPage> sample::CountingSource::nextPage()
{
    // Once all pages are made, further calls keep returning nullptr and the count stays put.
    if (m_made == m_pages)
        return nullptr;
    auto made = page(++m_made);
    // Pages may outlive this source (a preview keeps them), so the count is shared.
    QObject::connect(made.get(), &QObject::destroyed, [alive = m_alive] { --*alive; });
    // The page is counted as alive first and then compared, so a consumer that frees each page
    // before asking again leaves the peak at 1. The peak never goes down.
    m_mostAlive = std::max(m_mostAlive, ++*m_alive);
    return made;
}
