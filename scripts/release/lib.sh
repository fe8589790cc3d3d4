# shellcheck shell=bash
# Sourced by the scripts of this folder: the Debian releases they know, where their roots live and which
# registry they come from.

roots_dir=${TAPPADOO_ROOTS:-/var/tmp/tappadoo-roots}

# release_codename NAME: the codename for any of a release's names (13, trixie, debian13, unstable, sid).
release_codename() {
    case $1 in
        12 | bookworm | debian12) echo bookworm ;;
        13 | trixie | debian13) echo trixie ;;
        unstable | sid | debian-unstable) echo sid ;;
        *)
            echo "unknown Debian release '$1' (known: 12 or bookworm, 13 or trixie, unstable or sid)" >&2
            return 1
            ;;
    esac
}

# release_label CODENAME: how the packages and the summaries name it.
release_label() {
    case $1 in
        bookworm) echo debian12 ;;
        trixie) echo debian13 ;;
        sid) echo debian-unstable ;;
    esac
}

# host_codename: this system's release (sid's /etc/os-release names the next release).
host_codename() {
    local codename
    codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
    case $codename in
        forky) echo sid ;;
        *) echo "$codename" ;;
    esac
}

# debian_mirror: the Debian registry this system's apt uses for its own release, from its deb822 sources or
# sources.list; TAPPADOO_DEBIAN_MIRROR wins when set.
debian_mirror() {
    if [ -n "${TAPPADOO_DEBIAN_MIRROR:-}" ]; then
        echo "$TAPPADOO_DEBIAN_MIRROR"
        return 0
    fi
    local codename file url=""
    codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        # A stanza's URIs whose Suites hold the release itself (not -security or -updates) and main.
        url=$(awk -v suite="$codename" '
            function flush() {
                if (!found && types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && components ~ /(^| )main( |$)/ &&
                    enabled != "no") { split(uris, u, " "); print u[1]; found = 1 }
                types = suites = components = uris = ""; enabled = "yes"
            }
            BEGIN { enabled = "yes" }
            /^[ \t]*$/ { flush(); next }
            /^[ \t]*#/ { next }
            { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
              if (key == "types") types = $0; else if (key == "suites") suites = $0
              else if (key == "components") components = $0; else if (key == "uris") uris = $0
              else if (key == "enabled") enabled = tolower($0) }
            END { flush() }' "$file")
        [ -n "$url" ] && break
    done
    if [ -z "$url" ]; then
        for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$file" ] || continue
            url=$(awk -v suite="$codename" '
                $1 == "deb" { i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                              if ($(i + 1) == suite) { for (j = i + 2; j <= NF; j++) if ($j == "main") { print $i; exit } } }' "$file")
            [ -n "$url" ] && break
        done
    fi
    if [ -z "$url" ]; then
        echo "no Debian registry for '$codename' with main in /etc/apt/sources.list.d/ or /etc/apt/sources.list" \
            "(set TAPPADOO_DEBIAN_MIRROR)" >&2
        return 1
    fi
    echo "${url%/}"
}
