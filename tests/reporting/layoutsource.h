// How a layout under test was obtained: as built, or stored in the text or
// the binary template form and loaded back.
#pragma once

#include "report/model/report.h"

#include <gtest/gtest.h>

#include <string>

namespace reportingtest {

enum class Source { Built, TextRoundTrip, BinaryRoundTrip };

inline std::string sourceName(const testing::TestParamInfo<Source>& info)
{
    switch (info.param) {
    case Source::Built: return "Built";
    case Source::TextRoundTrip: return "TextRoundTrip";
    case Source::BinaryRoundTrip: return "BinaryRoundTrip";
    }
    return "Unknown";
}

// The stored form of `report` for a round trip (empty when built).
inline QByteArray storedForm(TppReport& report, Source source)
{
    switch (source) {
    case Source::Built: break;
    case Source::TextRoundTrip: return report.SaveToText();
    case Source::BinaryRoundTrip: return report.SaveToBinary();
    }
    return {};
}

}  // namespace reportingtest
