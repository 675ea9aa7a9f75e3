# Makes a text file as Windows users read it, in Notepad or with `type` in cmd.exe: CR LF line
# ends, the typographic hyphens, dashes, quotes and bullets groff writes in UTF-8 folded to
# ASCII, and with BOM set a UTF-8 byte order mark, for a text that keeps other letters (the
# French messages), so that Notepad takes it for UTF-8.
# With TITLE set, the input is a rendered manual page: its header and footer lines, which
# name a Unix manual section, give way to the title.
#   cmake -DINPUT=file -DOUTPUT=file [-DBOM=ON] [-DTITLE=words] -P windows_text.cmake
file(READ ${INPUT} text)
if(DEFINED TITLE)
  # (REGEX REPLACE would anchor ^ at each match, so the lines are cut by position.)
  string(STRIP "${text}" text)
  string(FIND "${text}" "\n" header_end)
  string(FIND "${text}" "\n" footer_start REVERSE)
  math(EXPR body_length "${footer_start} - ${header_end}")
  string(SUBSTRING "${text}" ${header_end} ${body_length} text)
  string(STRIP "${text}" text)
  string(APPEND text "\n")
  string(LENGTH "${TITLE}" title_length)
  string(REPEAT "=" ${title_length} underline)
  string(PREPEND text "${TITLE}\n${underline}\n\n")
endif()
foreach(fold "‐|-" "‑|-" "−|-" "–|-" "—|--" "‘|'" "’|'" "“|\"" "”|\"" "•|*")
  string(REPLACE "|" ";" fold "${fold}")
  list(GET fold 0 from)
  list(GET fold 1 to)
  string(REPLACE "${from}" "${to}" text "${text}")
endforeach()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(BOM)
  string(ASCII 239 187 191 bom)
  string(PREPEND text "${bom}")
endif()
file(WRITE ${OUTPUT} "${text}")
