// Reads printed PDF files back: the text of each page and the placed words, through pdftotext.
#pragma once

#include <string>
#include <vector>

class TTextPrinter;

// Points the printer at a PDF file.
void PrintToPdf(TTextPrinter& printer, const std::string& pdfName);

// The text of each page as pdftotext -layout gives it.
std::vector<std::string> PdfPageTexts(const std::string& pdfName);

// The lines of a page's text without trailing blanks and without empty lines.
std::vector<std::string> NonEmptyLines(const std::string& pageText);

// The document title the PDF file carries (as pdftotext writes it, with &amp; and the like).
std::string PdfTitle(const std::string& pdfName);

// A word and its box in points, as pdftotext -bbox places it.
struct TPdfWord {
    int Page = 0; // from 1
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    std::string Text;
};
struct TPdfPageSize {
    double Width = 0, Height = 0;
};
std::vector<TPdfWord> PdfWords(const std::string& pdfName, TPdfPageSize* firstPageSize = nullptr);
