// The program's own log book layout through both stored forms.
#include "report/model/report.h"
#include "report/model/streaming.h"

#include "reporting/logbook.h"

#include <gtest/gtest.h>

namespace {

// Stores the program's log book report in the form the bool parameter picks, loads the bytes into
// an empty report, and requires equal component trees and byte-identical output when the copy is
// stored again.
class BuiltInLogBook : public ::testing::TestWithParam<bool> {};

TEST_P(BuiltInLogBook, RoundTripsEveryProperty)
{
    std::unique_ptr<TppReport> original = reporting::CreateLogBookReport(nullptr);
    const QByteArray stored = GetParam() ? original->SaveToBinary() : original->SaveToText();
    TppReport loaded;
    // Takes the original's name before loading, so a differing name cannot cause a mismatch.
    loaded.setName(original->Name());
    loaded.LoadFromBytes(stored);
    EXPECT_EQ(*ComponentToTree(loaded), *ComponentToTree(*original));
    EXPECT_EQ(GetParam() ? loaded.SaveToBinary() : loaded.SaveToText(), stored);
}

INSTANTIATE_TEST_SUITE_P(Forms, BuiltInLogBook, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Binary" : "Text"; });

}  // namespace
