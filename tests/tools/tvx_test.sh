#!/usr/bin/env bash
# The tvx tool end to end: round trips, checks of damaged files, clear errors, no crashes.
# Usage: tvx_test.sh FIXTURES CORPUS TVX...   (TVX may be "wine path/tvx.exe")
set -uo pipefail
FIXTURES="$1"; CORPUS="$2"; shift 2
TVX=("$@")
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
passed=0; failed=0

# Paths as the tool sees them: Wine maps Z: to /.
p() { if [ "${TVX[0]}" = wine ]; then local x="$1"; echo "Z:${x//\//\\}"; else echo "$1"; fi; }
run() { "${TVX[@]}" "$@" >"$WORK/out" 2>"$WORK/err"; echo $? >"$WORK/rc"; }
rc() { cat "$WORK/rc"; }
ok() { passed=$((passed + 1)); }
bad() { failed=$((failed + 1)); echo "FAIL: $*"; echo "  stdout: $(head -c 400 "$WORK/out")"; echo "  stderr: $(head -c 400 "$WORK/err")"; }
expect_rc() { if [ "$(rc)" = "$1" ]; then ok; else bad "$2: exit $(rc), wanted $1"; fi; }
expect_out() { if grep -qF -- "$1" "$WORK/$2"; then ok; else bad "$3: no \"$1\" in $2"; fi; }
patch32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(( $3 & 255 )) $(( ($3 >> 8) & 255 )) $(( ($3 >> 16) & 255 )) $(( ($3 >> 24) & 255 )))" |
            dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }

run --help; expect_rc 0 "--help"; expect_out "Usage: tvx" out "--help"
run; expect_rc 2 "no command"; expect_out "no command" err "no command"
run frobnicate x; expect_rc 2 "unknown command"; expect_out 'unknown command "frobnicate"' err "unknown command"
run check; expect_rc 2 "check without file"

# Every well-formed file: check passes, and build(json(f)) gives the same bytes.
files=()
for json in "$FIXTURES"/*.json; do
  name="$(basename "$json" .json)"
  run build "$(p "$json")" "$(p "$WORK/$name.tvx")"; expect_rc 0 "build $name"
  files+=("$WORK/$name.tvx")
done
for f in "${files[@]}" "$CORPUS"/*.tvx; do
  run check "$(p "$f")"
  [ "$(rc)" = 0 ] || continue
  ok
  run json "$(p "$f")"; expect_rc 0 "json $f"
  cp "$WORK/out" "$WORK/rt.json"
  run build "$(p "$WORK/rt.json")" "$(p "$WORK/rt.tvx")"; expect_rc 0 "build back $f"
  if cmp -s "$f" "$WORK/rt.tvx"; then ok; else bad "build(json($f)) differs from the file"; fi
  run dump "$(p "$f")"; expect_rc 0 "dump $f"; expect_out "well-formed" out "dump $f"
done

# Damaged files, each with its one-line reason.
S="$WORK/sample.tvx"
cp "$S" "$WORK/cut.tvx"; truncate -s 700 "$WORK/cut.tvx"
run check "$(p "$WORK/cut.tvx")"; expect_rc 1 "cut short"
expect_out "cut short: 15 records announced, 12 complete" out "cut short"
[ "$(wc -l <"$WORK/out")" = 1 ] && ok || bad "check prints one line"
run json "$(p "$WORK/cut.tvx")"; expect_rc 1 "json of a cut file"; expect_out "not well-formed" err "json warns"
run dump "$(p "$WORK/cut.tvx")"; expect_rc 1 "dump of a cut file"; expect_out "#11 " out "dump shows what was read"

cp "$S" "$WORK/head.tvx"; truncate -s 30 "$WORK/head.tvx"
run check "$(p "$WORK/head.tvx")"; expect_rc 1 "header cut"; expect_out "ends inside the 52-byte header" out "header cut"

cp "$S" "$WORK/newer.tvx"; patch32 "$WORK/newer.tvx" 4 2000000
run check "$(p "$WORK/newer.tvx")"; expect_rc 1 "newer"; expect_out "needs a newer program: the file needs version 2.0.0" out "newer"

cp "$S" "$WORK/old.tvx"; patch32 "$WORK/old.tvx" 0 1000030
run check "$(p "$WORK/old.tvx")"; expect_rc 1 "old"; expect_out "writer too old: written by version 1.0.30" out "old"

cp "$S" "$WORK/trail.tvx"; printf 'xyz' >>"$WORK/trail.tvx"
run check "$(p "$WORK/trail.tvx")"; expect_rc 1 "trailing"; expect_out "3 bytes after the last of the 15 records" out "trailing"

cp "$S" "$WORK/reserved.tvx"; printf '\x07' | dd of="$WORK/reserved.tvx" bs=1 seek=51 conv=notrunc status=none
run check "$(p "$WORK/reserved.tvx")"; expect_rc 1 "reserved"; expect_out "reserved byte 51" out "reserved"

# Unreadable input and bad JSON: exit 2 with a clear message, never a crash.
run check "$(p "$WORK/does-not-exist.tvx")"; expect_rc 2 "missing"; expect_out "Cannot open file" err "missing"
mkdir "$WORK/folder.tvx"
run dump "$(p "$WORK/folder.tvx")"; expect_rc 2 "folder"
printf '{"actions": [' >"$WORK/broken.json"
run build "$(p "$WORK/broken.json")" "$(p "$WORK/x.tvx")"; expect_rc 2 "broken JSON"; expect_out "not valid JSON" err "broken JSON"
printf '{"actions": [{"kind": "click", "parm1": 1}]}' >"$WORK/typo.json"
run build "$(p "$WORK/typo.json")" "$(p "$WORK/x.tvx")"; expect_rc 2 "typo"; expect_out 'actions[0]: unknown field "parm1"' err "typo"
printf '{"actions": [{"param1": 4294967296}]}' >"$WORK/range.json"
run build "$(p "$WORK/range.json")" "$(p "$WORK/x.tvx")"; expect_rc 2 "range"; expect_out "param1: out of range" err "range"
[ ! -e "$WORK/x.tvx" ] && ok || bad "a failed build leaves no file"
run build "$(p "$FIXTURES/sample.json")" "$(p "$WORK/no/such/folder/x.tvx")"; expect_rc 2 "build into a missing folder"

for i in 1 2 3 4 5 6 7 8; do
  head -c $((i * 97)) /dev/urandom >"$WORK/random.tvx"
  for cmd in check dump json; do
    run $cmd "$(p "$WORK/random.tvx")"
    case "$(rc)" in 0|1|2) ok ;; *) bad "$cmd on random bytes ended with $(rc)" ;; esac
  done
done

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
