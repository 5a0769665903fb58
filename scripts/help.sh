# Sourced first by the scripts that take arguments: `--help` or `-h` prints the script's opening
# comment (its usage) and ends it; `usage_error MESSAGE` names what was wrong, shows the usage and
# ends with status 2.
#
#   . "$(dirname "$0")/help.sh" "$@"
usage_text() { awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; }
usage_error() {
  echo "$(basename "$0"): $1" >&2
  usage_text >&2
  exit 2
}
case "${1:-}" in
  -h | --help)
    usage_text
    exit 0
    ;;
esac
