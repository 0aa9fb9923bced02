# bash completion for krondal-tbl, which looks into and changes KRONDAL's table files.
#
# Completes the options, the command and the TABLE after it: a table file (NAME.db) or a
# directory on the way to one.

_krondal_tbl_options="--raw --csv --json --help --version"
_krondal_tbl_commands="info dump get set"

_krondal_tbl() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local i word command="" options_ended=""
  COMPREPLY=()

  # The command is the first word that is not an option; options may stand before or
  # after it, up to TABLE.
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -z $options_ended && $word == -- ]]; then
      options_ended=1
    elif [[ -z $options_ended && $word == -* ]]; then
      continue
    elif [[ -z $command ]]; then
      command=$word
    else
      return 0  # past TABLE: the command's own operands
    fi
  done

  if [[ -z $options_ended && $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$_krondal_tbl_options" -- "$cur")
  elif [[ -z $command ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$_krondal_tbl_commands" -- "$cur")
  elif [[ " $_krondal_tbl_commands " == *" $command "* ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.db' -- "$cur")
  fi
  return 0
}
complete -F _krondal_tbl krondal-tbl
