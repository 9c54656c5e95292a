#include "shell/evalgraph.h"

#include <cstdio>

// The picture's size and the plot's place in it, in pixels.
static const double pictureWidth = 900;
static const double pictureHeight = 330;
static const double plotLeft = 40;
static const double plotTop = 62;
static const double plotWidth = 840;
static const double plotHeight = 230;
// The vertical scale's ends, in winning chances: a little beyond a win, so
// that the curve of a won game is not cut (lichess's bounds).
static const double chancesBound = 1.05;
// A grid line every this many moves.
static const int gridMoves = 10;
// Colours: the picture, the plot, white's and black's sides, the zero line,
// the grid, the curve (lichess's orange), the text, and the dots of each mark (lichess's).
static const char* const pictureColour = "#f7f6f5";
static const char* const plotColour = "#d6d6d6";
static const char* const whiteColour = "#ffffff";
static const char* const blackColour = "#363431";
static const char* const zeroColour = "#959595";
static const char* const gridColour = "#bdbdbd";
static const char* const curveColour = "#d85000";
static const char* const textColour = "#2f2f2f";
static const char* const markColours[moveMarkCount] = {"", "#4da3d5", "#e69d00", "#db3031"};
static const double markRadius = 4.5;

// Text made safe inside XML.
static std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A number as the picture writes coordinates.
static std::string number(double x) {
  char text[32];
  snprintf(text, sizeof text, "%.1f", x);
  return text;
}

// The plot's height of white's winning chances.
static double heightOf(double chances) { return plotTop + (chancesBound - chances) / (2 * chancesBound) * plotHeight; }

// The plot's column of move index i of count.
static double columnOf(size_t i, size_t count) {
  return count < 2 ? plotLeft + plotWidth / 2 : plotLeft + plotWidth * (double)i / (double)(count - 1);
}

// White's winning chances of a score, bound as the win percentages are.
static double chancesOf(const WhiteScore& score) { return winPercent(score) / 50 - 1; }

// The title, the subtitle and the marks' legend.
static std::string headings(const EvalGraph& g) {
  std::string out = "<text x=\"20\" y=\"28\" font-size=\"17\" font-weight=\"bold\">" + escaped(g.title) + "</text>\n";
  if (!g.subtitle.empty()) out += "<text x=\"20\" y=\"48\" font-size=\"12\">" + escaped(g.subtitle) + "</text>\n";
  double x = pictureWidth - 250;
  for (int mark = inaccuracy; mark <= blunder; mark++) {
    const std::string name = markName((MoveMark)mark);
    out += "<circle cx=\"" + number(x) + "\" cy=\"24\" r=\"" + number(markRadius) + "\" fill=\"" + markColours[mark] +
           "\"/>\n<text x=\"" + number(x + 9) + "\" y=\"28\" font-size=\"12\">" + name + "</text>\n";
    x += 30 + 7 * (double)name.size();
  }
  return out;
}

// The grid lines and their move numbers below the plot.
static std::string grid(const EvalGraph& g) {
  std::string out;
  const size_t count = g.scores.size();
  for (size_t i = 0; i < count; i++) {
    const int ply = g.firstPly + (int)i;
    const int moveNumber = ply / 2 + 1;
    if (ply % 2 != 0 || moveNumber % gridMoves != 0) continue;
    const std::string x = number(columnOf(i, count));
    out += "<line x1=\"" + x + "\" y1=\"" + number(plotTop) + "\" x2=\"" + x + "\" y2=\"" +
           number(plotTop + plotHeight) + "\" stroke=\"" + gridColour + "\" stroke-width=\"1\"/>\n";
    out += "<text x=\"" + x + "\" y=\"" + number(plotTop + plotHeight + 16) +
           "\" font-size=\"11\" text-anchor=\"middle\">" + std::to_string(moveNumber) + "</text>\n";
  }
  return out;
}

// The two sides' areas between the curve and the zero line, and the curve.
static std::string curve(const EvalGraph& g) {
  const size_t count = g.scores.size();
  const double zero = heightOf(0);
  std::string points;
  for (size_t i = 0; i < count; i++)
    points += number(columnOf(i, count)) + "," + number(heightOf(chancesOf(g.scores[i]))) + " ";
  const std::string area = number(columnOf(count - 1, count)) + "," + number(zero) + " " +
                           number(columnOf(0, count)) + "," + number(zero);
  std::string out =
      "<polygon points=\"" + points + area + "\" fill=\"" + whiteColour + "\" clip-path=\"url(#white)\"/>\n";
  out += "<polygon points=\"" + points + area + "\" fill=\"" + blackColour + "\" clip-path=\"url(#black)\"/>\n";
  out += "<line x1=\"" + number(plotLeft) + "\" y1=\"" + number(zero) + "\" x2=\"" + number(plotLeft + plotWidth) +
         "\" y2=\"" + number(zero) + "\" stroke=\"" + zeroColour + "\" stroke-width=\"1\"/>\n";
  out += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + curveColour +
         "\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>\n";
  return out;
}

// A dot on every marked move, with the move and its mark as its title.
static std::string markDots(const EvalGraph& g) {
  std::string out;
  const size_t count = g.scores.size();
  for (size_t i = 0; i < count && i < g.marks.size(); i++) {
    const MoveMark mark = g.marks[i];
    if (mark == noMark) continue;
    const std::string move = i < g.moveTexts.size() ? g.moveTexts[i] + " " : std::string();
    out += "<circle cx=\"" + number(columnOf(i, count)) + "\" cy=\"" + number(heightOf(chancesOf(g.scores[i]))) +
           "\" r=\"" + number(markRadius) + "\" fill=\"" + markColours[mark] +
           "\" stroke=\"#ffffff\" stroke-width=\"1\"><title>" + escaped(move + markName(mark)) + "</title></circle>\n";
  }
  return out;
}

std::string evalGraphSvg(const EvalGraph& g) {
  const std::string width = number(pictureWidth), height = number(pictureHeight);
  const double zero = heightOf(0);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height + "\" viewBox=\"0 0 " +
         width + " " + height + "\" font-family=\"sans-serif\" fill=\"" + textColour + "\">\n";
  out += "<title>" + escaped(g.title) + "</title>\n";
  out += "<defs>\n<clipPath id=\"white\"><rect x=\"" + number(plotLeft) + "\" y=\"" + number(plotTop) + "\" width=\"" +
         number(plotWidth) + "\" height=\"" + number(zero - plotTop) + "\"/></clipPath>\n";
  out += "<clipPath id=\"black\"><rect x=\"" + number(plotLeft) + "\" y=\"" + number(zero) + "\" width=\"" +
         number(plotWidth) + "\" height=\"" + number(plotTop + plotHeight - zero) + "\"/></clipPath>\n</defs>\n";
  out += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" + pictureColour + "\"/>\n";
  out += headings(g);
  out += "<rect x=\"" + number(plotLeft) + "\" y=\"" + number(plotTop) + "\" width=\"" + number(plotWidth) +
         "\" height=\"" + number(plotHeight) + "\" fill=\"" + plotColour + "\"/>\n";
  out += grid(g);
  if (!g.scores.empty()) out += curve(g) + markDots(g);
  out += "</svg>\n";
  return out;
}
