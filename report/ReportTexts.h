#pragma once

// The language-file keys of the report's own captions (section OTHER).
namespace ReportTexts {
inline constexpr int MenuPrintPreview = 6500;
inline constexpr int MenuPrint = 6501;
inline constexpr int MenuExportPdf = 6502;
inline constexpr int MenuExportHtml = 6503;
inline constexpr int ReadFromRadio = 6504; // "%1": the date of the read
inline constexpr int Printed = 6505;
inline constexpr int PageOf = 6506; // "%1" page, "%2" pages
inline constexpr int Channels = 6507;
inline constexpr int NoChannels = 6508;
inline constexpr int PdfFiles = 6509;
inline constexpr int HtmlFiles = 6510;
inline constexpr int PrintFailed = 6511;
} // namespace ReportTexts
