# cmake -DHEAD=... -DBODY=... -DTAIL=... -DOUTPUT=... -P generate-flavour.cmake
# Writes one flavour of the extension: its header, the shared logic unchanged, its footer.
file(READ ${HEAD} head)
file(READ ${BODY} body)
file(READ ${TAIL} tail)
file(WRITE ${OUTPUT}.tmp "${head}${body}${tail}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
