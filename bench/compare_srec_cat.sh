#!/usr/bin/env bash
# The Copy page's Load and Save steps as the operator runs them, beside
# srec_cat (srecord) doing the same work; both sides are timed as whole
# processes on the same files, in paired rounds: each round runs ours and then
# srec_cat, and every ratio is taken within one round.
#
#   bench/compare_srec_cat.sh [ROUNDS]          default 5
#
# Ours: bench_copy_page_steps, the whole core in an application folder laid
# from the sample catalogue before the process (untimed, as the operator's
# program finds its folder in place), the sample's default device restored as
# at a start, and the Load (and Save) step clicked with the dialogs' own logic and
# the settings a fresh user has. A load row loads the file; a save row loads
# the binary data file and saves all of it in the same process, as srec_cat
# converts the binary file in one. Only what the dialogs allow is run: an
# Intel HEX save ends at 0xFFFFF (1 MB), an S28 save at 16 MB.
#
# The progress window pauses 100 ms each time a loop finishes it; the bench
# counts these finishes instead of pausing. The work ratio is srec_cat's time
# over ours (without the pauses); the ratio as the operator waits adds 0.1 s
# per finish to ours.
#
# The data are random bytes; the text files are made by srec_cat from them
# before any timing, with our writer's record sizes (32 data bytes for Intel
# HEX, 16 for S-records), and srec_cat's saves use the same sizes. Before any
# timing each file is loaded once by both sides and checked (which also warms
# the page cache), and each of our saves is read back by srec_cat.
# Saves go to the work folder's disk and include the fsync: ours syncs in its
# atomic writer, srec_cat's file is synced after it ends ("sync FILE").
#
# Seconds are the wall clock around the whole process (the shell's clock:
# /usr/bin/time's own seconds have two decimals); the peak memory is
# /usr/bin/time's maximum resident set size. The output ends with the table
# of the README's Performance section.
#
# BENCH: the bench_copy_page_steps program (default: a Release build in
# build-bench, brought up to date first). TMPDIR: where the work folder goes (about
# 1 GB; an ext4 disk for the save rows).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [ROUNDS]" >&2; exit 2; }

bench=${BENCH:-$here/build-bench/bench/bench_copy_page_steps}
if [ -z "${BENCH:-}" ]; then
    cmake -S "$here" -B "$here/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBURNMARK_UI=OFF -DBURNMARK_TESTS=OFF >/dev/null
    cmake --build "$here/build-bench" --target bench_copy_page_steps >/dev/null
fi
[ -x "$bench" ] || { echo "no bench program at $bench" >&2; exit 1; }
command -v srec_cat >/dev/null || { echo "srec_cat is not installed (Debian: srecord)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (Debian: time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fstype=$(df --output=fstype "$work" | tail -1)
echo "work folder $work on $fstype; srec_cat $(srec_cat -version | awk 'NR == 1 { print $3 }');" \
    "$rounds rounds; load:$(uptime | sed 's/.*load average://')"

mib() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }

# Runs a command as one process under /usr/bin/time, then syncs the file named
# by SYNC when set; sets run_s (wall clock, sync included) and run_kib (peak).
# The command's output is kept in $work/out.txt.
run() {
    local t0 t1
    t0=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/time.txt" "$@" >"$work/out.txt" 2>"$work/err.txt" ||
        { echo "failed: $*" >&2; cat "$work/err.txt" >&2; exit 1; }
    if [ -n "${SYNC:-}" ]; then sync "$SYNC"; fi
    t1=$EPOCHREALTIME
    run_s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')
    run_kib=$(tail -1 "$work/time.txt")
}

# Lays a fresh application folder for the next run of ours, untimed: the
# dialogs of a run write their answers there.
lay() {
    rm -rf "$work/app"
    "$bench" lay "$work/app" >/dev/null
}

# Ours: run, then its steps' seconds, finishes and pauses from its output.
run_ours() {
    lay
    BENCH_APP_DIR="$work/app" run "$bench" "$@"
    our_s=$run_s
    our_kib=$run_kib
    read -r step_s finishes pause_ms < <(awk '$1 == "step" { s += $4; n += $6; p += $8 }
        END { printf "%.6f %d %d\n", s, n, p }' "$work/out.txt")
}

srec_out() {  # srec_cat's output arguments for a format
    case $1 in
        intel) echo "-intel -obs=32" ;;
        s28) echo "-motorola -address-length=3 -obs=16" ;;
        s37) echo "-motorola -address-length=4 -obs=16" ;;
        bin) echo "-binary" ;;
    esac
}
# The binary input of a conversion to a format: the S-records end with the
# start address record, as our writer ends them.
srec_from_binary() {  # srec_from_binary FORMAT FILE
    case $1 in
        s28 | s37) echo "$2 -binary -execution-start-address=0" ;;
        *) echo "$2 -binary" ;;
    esac
}
srec_in() { case $1 in intel) echo "-intel" ;; bin) echo "-binary" ;; *) echo "-motorola" ;; esac; }

data() {  # the random data of MB megabytes
    local f="$work/data$1.bin"
    [ -f "$f" ] || head -c $(($1 * 1048576)) /dev/urandom >"$f"
    echo "$f"
}

# The file a load row loads: the data, or srec_cat's text of it.
load_file() {  # load_file FORMAT MB
    local d f
    d=$(data "$2")
    [ "$1" = bin ] && { echo "$d"; return; }
    f="$work/in$2.$1"
    # shellcheck disable=SC2046
    [ -f "$f" ] || srec_cat $(srec_from_binary "$1" "$d") -o "$f" $(srec_out "$1")
    echo "$f"
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 }
    END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { tr ' ' '\n' | grep . | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 }
    END { printf "%.1f-%.1f", lo, hi }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# Checks a row once before its timing: both sides load the file to the data,
# or our save reads back to the data.
check_row() {  # check_row load|save FORMAT DATA FILE-OR-OUT
    local kind=$1 f=$2 d=$3 file=$4
    lay
    if [ "$kind" = load ]; then
        BENCH_APP_DIR="$work/app" "$bench" load "$file" "$d" >/dev/null
        # shellcheck disable=SC2046
        srec_cat "$file" $(srec_in "$f") -o "$work/back.bin" -binary
    else
        rm -f "$file"
        BENCH_APP_DIR="$work/app" "$bench" save "$f" "$d" "$file" >/dev/null
        # shellcheck disable=SC2046
        srec_cat "$file" $(srec_in "$f") -o "$work/back.bin" -binary
        rm -f "$file"
    fi
    cmp -s "$work/back.bin" "$d" || { echo "$kind $f: the bytes differ from $d" >&2; exit 1; }
    rm -f "$work/back.bin"
}

# The rows: name, load or save, format, megabytes of data, the table's words.
rows=(
    "load intel 16|load|intel|16|load Intel HEX, 16 MB of data"
    "load intel 64|load|intel|64|load Intel HEX, 64 MB"
    "load s28 16|load|s28|16|load Motorola S28, 16 MB"
    "load s37 16|load|s37|16|load Motorola S37, 16 MB"
    "load s37 64|load|s37|64|load Motorola S37, 64 MB"
    "load bin 64|load|bin|64|load binary, 64 MB"
    "save intel 1|save|intel|1|save Intel HEX, 1 MB (0 to FFFFF)"
    "save s28 16|save|s28|16|save Motorola S28, 16 MB"
    "save s37 64|save|s37|64|save Motorola S37, 64 MB"
    "save bin 64|save|bin|64|save binary, 64 MB"
)

# Every file made and every row checked before any timing.
for r in "${rows[@]}"; do
    IFS='|' read -r _ kind f mb _ <<<"$r"
    if [ "$kind" = load ]; then
        check_row load "$f" "$(data "$mb")" "$(load_file "$f" "$mb")"
    else
        check_row save "$f" "$(data "$mb")" "$work/ours.$f"
    fi
done

declare -a table
printf '%-14s %8s %8s %6s %8s %8s %8s %17s %17s\n' row ours-s step-s pauses ours-MiB \
    srec-s srec-MiB "work ratio" "operator ratio"
row() {  # row NAME load|save FORMAT MB LABEL
    local name=$1 kind=$2 f=$3 mb=$4 label=$5 d file work_r="" wait_r="" ours="" steps="" srecs=""
    local our_max=0 srec_max=0 n=0
    d=$(data "$mb")
    if [ "$kind" = load ]; then file=$(load_file "$f" "$mb"); else file="$work/ours.$f"; fi
    for _ in $(seq "$rounds"); do
        if [ "$kind" = load ]; then
            SYNC="" run_ours load "$file"
            # shellcheck disable=SC2046
            SYNC="" run srec_cat "$file" $(srec_in "$f") -o "$work/back.bin" -binary
            rm -f "$work/back.bin"
        else
            SYNC="" run_ours save "$f" "$d" "$file"
            # shellcheck disable=SC2046
            SYNC="$work/srec.$f" run srec_cat $(srec_from_binary "$f" "$d") -o "$work/srec.$f" \
                $(srec_out "$f")
            rm -f "$file" "$work/srec.$f"
        fi
        work_r+="$(ratio "$run_s" "$our_s") "
        wait_r+="$(ratio "$run_s" "$(awk -v s="$our_s" -v p="$pause_ms" 'BEGIN { print s + p / 1000 }')") "
        ours+="$our_s "
        steps+="$step_s "
        srecs+="$run_s "
        n=$finishes
        [ "$our_kib" -gt "$our_max" ] && our_max=$our_kib
        [ "$run_kib" -gt "$srec_max" ] && srec_max=$run_kib
    done
    local wr wrr or orr
    wr=$(echo "$work_r" | median)
    wrr=$(echo "$work_r" | range)
    or=$(echo "$wait_r" | median)
    orr=$(echo "$wait_r" | range)
    printf '%-14s %8.3f %8.3f %6d %8s %8.3f %8s %17s %17s\n' "$name" "$(echo "$ours" | median)" \
        "$(echo "$steps" | median)" "$n" "$(mib "$our_max")" "$(echo "$srecs" | median)" \
        "$(mib "$srec_max")" "$(printf '%.1fx (%s)' "$wr" "$wrr")" "$(printf '%.1fx (%s)' "$or" "$orr")"
    table+=("$(printf '| %s | %.1fx (%s) | %.1fx (%s) | %d (%.1f s) | %.2f / %.2f s | %s / %s MiB |' \
        "$label" "$wr" "$wrr" "$or" "$orr" "$n" "$(awk -v n="$n" 'BEGIN { print n / 10 }')" \
        "$(echo "$ours" | median)" "$(echo "$srecs" | median)" "$(mib "$our_max")" "$(mib "$srec_max")")")
}

for r in "${rows[@]}"; do
    IFS='|' read -r name kind f mb label <<<"$r"
    row "$name" "$kind" "$f" "$mb" "$label"
done

echo
echo "load at the end:$(uptime | sed 's/.*load average://')"
echo
echo "| work | work: srec_cat / ours | as the operator waits | progress finishes (pauses) | seconds, ours / srec_cat | peak memory, ours / srec_cat |"
echo "|---|---|---|---|---|---|"
printf '%s\n' "${table[@]}"
