# Makes a text file as Windows users read it, in Notepad or with `type` in cmd.exe: CR LF line
# ends, the typographic hyphens, dashes, quotes and bullets groff writes in UTF-8 folded to
# ASCII, and with BOM set a UTF-8 byte order mark, for a text that keeps other letters (the
# French messages), so that Notepad takes it for UTF-8.
#   cmake -DINPUT=file -DOUTPUT=file [-DBOM=ON] -P windows_text.cmake
file(READ ${INPUT} text)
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
