// A help file as one HTML page, for the browser build, where help shows in a
// panel of the web page instead of in the viewer. The page is a fragment
// (no <html> or <body>) to be put into an element as it is:
//
//   <section id="help-<id>"><h2>Title</h2>      one per topic, contents first
//   <p>...</p>                                  a paragraph
//   <ul><li>...</li>...</ul>                    bullets that follow each other
//   <pre>...</pre>                              verbatim lines that follow each other
//   <p class="link"><a href="#help-<id>">Title of the topic</a></p>
//
// Ids are in lower case, since the file matches them without regard to
// case. Every text from the file is escaped, and its Latin-1 bytes become
// UTF-8.
#pragma once

#include <string>

#include "platform/help/help_file.h"

// The page of every topic; a file without topics gives a paragraph saying
// so, so the panel is never empty.
std::string HelpPageHtml(const HelpFile& file);

// The page of a help file's bytes, read with ParseHelpFile.
std::string HelpPageHtmlFromText(const std::string& bytes);
