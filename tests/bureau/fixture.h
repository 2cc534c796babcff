// A small country file in both its forms, with the entries the rules turn
// on: exact calls (one written with a modifier), prefixes that overlap
// (K and KH6, UA and UA9, OH and OH0), and an award-only entity.
#pragma once

#include "bureau/countryfile.h"

#include <QString>

#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Each entry is a header of eight fields, each ended by a colon, with the name first and the main
// prefix last, followed by a list that ends with a semicolon and may run over several lines, as
// Italy's does. A leading "=" marks an exact call, and figures in brackets after a call are not
// part of it: "=K1HI(31)[61]" is found as K1HI. The star in *IT9 marks the award-only entity. The
// tests count 15 entities without it, so adding or removing an entry changes their numbers.
inline const char kSmallDat[] =
    "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n"
    "    DA,DB,DC,DD,DE,DF,DG,DH,DI,DJ,DK,DL,DM,DN,DO,DP,DQ,DR;\n"
    "Spain:                    14:  37:  EU:   40.32:     3.43:    -1.0:  EA:\n"
    "    AM,AN,AO,EA,EB,EC,ED,EE,EF,EG,EH;\n"
    "Canary Islands:           33:  36:  AF:   28.32:    15.85:     0.0:  EA8:\n"
    "    AM8,AN8,AO8,EA8,EB8,EC8,ED8,EE8,EF8,EG8,EH8;\n"
    "Italy:                    15:  28:  EU:   42.82:   -12.58:    -1.0:  I:\n"
    "    4U,I,=II0PN/MM(40),\n"
    "    =IT9AAK/0;\n"
    "Sicily:                   15:  28:  EU:   37.50:   -14.00:    -1.0:  *IT9:\n"
    "    IB9,IT9,IW9,=IT9XYZ;\n"
    "United States of America: 05:  08:  NA:   37.60:    91.87:     5.0:  K:\n"
    "    AA,AB,K,N,W,\n"
    "    =KH6/W1XX;\n"
    "Hawaii:                   31:  61:  OC:   21.12:   157.48:    10.0:  KH6:\n"
    "    AH6,KH6,KH7,NH6,WH6,=K1HI(31)[61];\n"
    "Japan:                    25:  45:  AS:   36.40:  -138.38:    -9.0:  JA:\n"
    "    7J,7K,7L,7M,7N,JA,JE,JR;\n"
    "Canada:                   05:  09:  NA:   44.35:    78.75:     5.0:  VE:\n"
    "    CF,CY,VA,VE,VY;\n"
    "European Russia:          16:  29:  EU:   53.65:   -41.37:    -4.0:  UA:\n"
    "    R,U;\n"
    "Asiatic Russia:           17:  30:  AS:   55.88:   -84.08:    -7.0:  UA9:\n"
    "    R9,RA9,UA9,UA0;\n"
    "Finland:                  15:  18:  EU:   63.78:   -27.08:    -2.0:  OH:\n"
    "    OF,OG,OH;\n"
    "Aland Islands:            15:  18:  EU:   60.13:   -20.37:    -2.0:  OH0:\n"
    "    OF0,OG0,OH0;\n"
    "Croatia:                  15:  28:  EU:   45.18:   -15.30:    -1.0:  9A:\n"
    "    9A;\n"
    "Fiji:                     32:  56:  OC:  -17.78:  -177.92:   -12.0:  3D2:\n"
    "    3D2;\n"
    "Rotuma Island:            32:  56:  OC:  -12.48:  -177.08:   -12.0:  3D2/r:\n"
    "    =3D2AG/P,=3D2R;\n";

// The same sixteen entries in the same order, since the tests compare both forms entity by entity;
// a change to one text has to be made in the other. Each line has ten comma-separated fields, with
// the main prefix first and the list last, parted by blanks. Italy's "=II0PN/MM(40)" must read
// here as it does above.
inline const char kSmallCsv[] =
    "DL,Fed. Rep. of Germany,230,EU,14,28,51.00,-10.00,-1.0,DA DB DC DD DE DF DG DH DI DJ DK DL DM DN DO DP DQ DR;\n"
    "EA,Spain,281,EU,14,37,40.32,3.43,-1.0,AM AN AO EA EB EC ED EE EF EG EH;\n"
    "EA8,Canary Islands,29,AF,33,36,28.32,15.85,0.0,AM8 AN8 AO8 EA8 EB8 EC8 ED8 EE8 EF8 EG8 EH8;\n"
    "I,Italy,248,EU,15,28,42.82,-12.58,-1.0,4U I =II0PN/MM(40) =IT9AAK/0;\n"
    "*IT9,Sicily,248,EU,15,28,37.50,-14.00,-1.0,IB9 IT9 IW9 =IT9XYZ;\n"
    "K,United States of America,291,NA,5,8,37.60,91.87,5.0,AA AB K N W =KH6/W1XX;\n"
    "KH6,Hawaii,110,OC,31,61,21.12,157.48,10.0,AH6 KH6 KH7 NH6 WH6 =K1HI(31)[61];\n"
    "JA,Japan,339,AS,25,45,36.40,-138.38,-9.0,7J 7K 7L 7M 7N JA JE JR;\n"
    "VE,Canada,1,NA,5,9,44.35,78.75,5.0,CF CY VA VE VY;\n"
    "UA,European Russia,54,EU,16,29,53.65,-41.37,-4.0,R U;\n"
    "UA9,Asiatic Russia,15,AS,17,30,55.88,-84.08,-7.0,R9 RA9 UA9 UA0;\n"
    "OH,Finland,224,EU,15,18,63.78,-27.08,-2.0,OF OG OH;\n"
    "OH0,Aland Islands,5,EU,15,18,60.13,-20.37,-2.0,OF0 OG0 OH0;\n"
    "9A,Croatia,497,EU,15,28,45.18,-15.30,-1.0,9A;\n"
    "3D2,Fiji,176,OC,32,56,-17.78,-177.92,-12.0,3D2;\n"
    "3D2/r,Rotuma Island,460,OC,32,56,-12.48,-177.08,-12.0,=3D2AG/P =3D2R;\n";

// Parses the text on the first call and returns the same object from then on, shared by every
// source file that includes this header. The reference stays valid until the program ends, so
// tests may pass its address on, as BureauInfoOf needs.
inline const bureau::TCountryFile& SmallCountryFile()
{
    static const bureau::TCountryFile file = bureau::TCountryFile::FromDat(kSmallDat);
    return file;
}
