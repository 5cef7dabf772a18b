#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LineStore;

// The text box's document form of single-byte list text, and back. Each byte becomes the
// UTF-8 of its Windows-1252 character, a CR LF pair stays the line end, and a lone CR or LF
// becomes the symbol ␍ or ␊ so that it stays inside its line. Back from the document, a
// character the code page cannot hold becomes '?' and a broken UTF-8 sequence gives one
// replacement character (so '?') for its first byte.
//
// Hand-made rather than through QString: plain ASCII lines, nearly all of a seed list, are
// copied as they are, and the benchmark measures that 10 to 25 per cent faster than converting
// the same lines through QString and Qt's UTF-8 encoder.

std::string memoTextFromBytes(std::string_view bytes);
void appendMemoText(std::string& out, std::string_view bytes);
std::string bytesFromMemoText(std::string_view utf8);

// Splits document text at its line ends as the editor sees them (CR LF, lone CR, lone LF)
// and decodes each line. The empty line after a final line end is not part of the list.
std::vector<std::string> linesFromMemoText(std::string_view utf8);

// How the text box shows a list line: laying out a line of many megabytes would freeze the
// window, so a line longer than LongestShownLine bytes shows its start and then '…'.
constexpr std::size_t LongestShownLine = 10000;
// The editor keeps positions in ints unless its document is made for large text, and a
// longer document hangs it: a list whose shown text would pass this is refused.
constexpr std::uint64_t LongestDocument = 0x7FFFFFFF;

// The document text of one list line as shown, long ones cut, then a line end.
void appendShownLine(std::string& out, std::string_view line);
// The same for a text that may hold several lines.
void appendShown(std::string& out, std::string_view text);
// True for a shown line that is the cut start of a longer one.
bool isShownCut(std::string_view line);
// True when the lines' shown text, line ends included, takes at most `limit` bytes.
bool fitsTheDocument(const LineStore& lines, std::uint64_t limit = LongestDocument);
