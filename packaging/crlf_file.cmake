# Writes INPUT to OUTPUT with CR LF line ends, which every Windows editor shows as lines.
file(READ ${INPUT} text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
