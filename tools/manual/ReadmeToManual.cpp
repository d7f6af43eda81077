// Turns the README into the manual installed beside the program (manual.html), and a
// translated README into the manual of its language (manual.de.html): the Markdown the
// README uses (headings, paragraphs, "- " lists, indented code blocks, `code`, **bold**
// and [links](address)) as one HTML page of that language whose headings carry ids, so
// help opens the manual at a section ("#the-folder-tree"). A heading may name its id
// ("## Die Ordneransicht {#the-folder-tree}"), so a translation keeps the sections help
// opens.
//
//   veltrum_manual_maker README.md manual.html [language]
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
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

// A heading's id: lower case, letters, digits and hyphens, blanks as hyphens.
std::string Slug(std::string_view heading) {
  std::string slug;
  for (const char c : heading) {
    if (c >= 'A' && c <= 'Z') {
      slug += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') {
      slug += c;
    } else if (c == ' ') {
      slug += '-';
    }
  }
  return slug;
}

// `code`, **bold** and [text](address) within a line; everything else escaped.
std::string Inline(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '`') {
      const std::size_t end = text.find('`', i + 1);
      if (end != std::string_view::npos) {
        out += "<code>";
        out += Escaped(text.substr(i + 1, end - i - 1));
        out += "</code>";
        i = end + 1;
        continue;
      }
    }
    if (text.substr(i, 2) == "**") {
      const std::size_t end = text.find("**", i + 2);
      if (end != std::string_view::npos) {
        out += "<strong>";
        out += Inline(text.substr(i + 2, end - i - 2));
        out += "</strong>";
        i = end + 2;
        continue;
      }
    }
    if (text[i] == '[') {
      const std::size_t close = text.find("](", i);
      const std::size_t end = close == std::string_view::npos ? close : text.find(')', close);
      if (end != std::string_view::npos) {
        out += "<a href=\"";
        out += Escaped(text.substr(close + 2, end - close - 2));
        out += "\">";
        out += Inline(text.substr(i + 1, close - i - 1));
        out += "</a>";
        i = end + 1;
        continue;
      }
    }
    out += Escaped(text.substr(i, 1));
    ++i;
  }
  return out;
}

class Page {
 public:
  void Line(const std::string& line) {
    if (line.empty()) {
      blank_ = true;
      return;
    }
    const bool wasBlank = blank_;
    blank_ = false;
    if (inCode_ && line.starts_with("    ")) {
      if (wasBlank) code_ += '\n';
      code_ += line.substr(4) + '\n';
      return;
    }
    if (wasBlank && line.starts_with("    ") && !inList_) {
      Close();
      inCode_ = true;
      code_ = line.substr(4) + '\n';
      return;
    }
    if (line.starts_with('#')) {
      Close();
      const std::size_t level = line.find_first_not_of('#');
      std::string title = line.substr(line.find_first_not_of(' ', level));
      std::string id = Slug(title);
      if (const std::size_t named = title.rfind(" {#"); named != std::string::npos && title.ends_with('}')) {
        id = title.substr(named + 3, title.size() - named - 4);
        title.resize(named);
      }
      out_ << "<h" << level << " id=\"" << Escaped(id) << "\">" << Inline(title) << "</h" << level << ">\n";
      return;
    }
    if (line.starts_with("- ")) {
      if (!inList_) {
        Close();
        inList_ = true;
        out_ << "<ul>\n";
      } else {
        EndItem();
      }
      text_ = line.substr(2);
      return;
    }
    if (inList_ && !wasBlank && line.starts_with("  ")) {
      AddText(std::string_view(line).substr(line.find_first_not_of(' ')));
      return;
    }
    if (wasBlank || inList_ || inCode_) Close();
    AddText(line);
  }

  std::string Finish(const std::string& title, const std::string& language) {
    Close();
    std::ostringstream page;
    page << "<!DOCTYPE html>\n<html lang=\"" << Escaped(language) << "\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
         << Escaped(title)
         << "</title>\n<style>body{font-family:sans-serif;max-width:48em;margin:2em auto;padding:0 1em;"
            "line-height:1.45}code,pre{background:#f2f2f2}pre{padding:.6em;overflow:auto}</style>\n</head>\n"
            "<body>\n"
         << out_.str() << "</body>\n</html>\n";
    return page.str();
  }

 private:
  // Lines of one paragraph or item join with a blank.
  void AddText(std::string_view text) {
    if (!text_.empty()) text_ += ' ';
    text_ += text;
  }
  void EndItem() {
    out_ << "<li>" << Inline(text_) << "</li>\n";
    text_.clear();
  }
  void Close() {
    if (inCode_) {
      out_ << "<pre><code>" << Escaped(code_) << "</code></pre>\n";
      code_.clear();
      inCode_ = false;
    }
    if (inList_) {
      EndItem();
      out_ << "</ul>\n";
      inList_ = false;
    }
    if (!text_.empty()) {
      out_ << "<p>" << Inline(text_) << "</p>\n";
      text_.clear();
    }
  }

  std::ostringstream out_;
  std::string text_, code_;
  bool blank_ = true, inList_ = false, inCode_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: veltrum_manual_maker README.md manual.html [language]\n";
    return 2;
  }
  const std::string language = argc == 4 ? argv[3] : "en";
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "cannot read " << argv[1] << '\n';
    return 1;
  }
  Page page;
  std::string line, title;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (title.empty() && line.starts_with("# ")) title = line.substr(2);
    page.Line(line);
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << page.Finish(title.empty() ? "Veltrum" : title, language);
  if (!out.flush()) {
    std::cerr << "cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
