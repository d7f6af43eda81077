# The phases of a long run, each announced with the time since the run began, and when
# the run ends (also when it fails) a table of how long each took. Sourced, not run.
# Scripts the run starts add their phases to the same table (the clock and the table's
# file are exported); the script that began the run prints it.
#
#   phase NAME      ends the phase under way and begins NAME
#   phase_close     ends the phase under way (before starting a script with phases of its own)

if [[ -z ${VELTRUM_RUN_START:-} ]]; then
  export VELTRUM_RUN_START=$EPOCHSECONDS VELTRUM_PHASES_FILE
  VELTRUM_PHASES_FILE=$(mktemp)
  phases_owner=1
fi
phase_name='' phase_start=$EPOCHSECONDS

phase_clock() {  # phase_clock SECONDS: m:ss
  printf '%d:%02d' $(($1 / 60)) $(($1 % 60))
}

phase_close() {
  if [[ -n $phase_name ]]; then
    printf '%-44s %7s\n' "$phase_name" "$(phase_clock $((EPOCHSECONDS - phase_start)))" >>"$VELTRUM_PHASES_FILE"
  fi
  phase_name=''
}

phase() {
  phase_close
  phase_name=$1 phase_start=$EPOCHSECONDS
  echo "== [$(phase_clock $((EPOCHSECONDS - VELTRUM_RUN_START)))] $phase_name"
}

phases_end() {
  phase_close
  if [[ -n ${phases_owner:-} ]]; then
    echo "== phases (m:ss)"
    cat "$VELTRUM_PHASES_FILE"
    printf '%-44s %7s\n' "whole run" "$(phase_clock $((EPOCHSECONDS - VELTRUM_RUN_START)))"
    rm -f "$VELTRUM_PHASES_FILE"
  fi
}
trap phases_end EXIT
