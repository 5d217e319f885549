# Bash completion for kinvora-cli: options, commands and method names. The
# program itself says what may follow (kinvora-cli __complete WORDS...), from
# the same table that drives its methods and its help.
_kinvora_cli() {
    local cur="${COMP_WORDS[COMP_CWORD]}"
    local words
    words="$("${COMP_WORDS[0]}" __complete "${COMP_WORDS[@]:1:COMP_CWORD-1}" 2>/dev/null)" || return 0
    local IFS=$'\n'
    COMPREPLY=($(compgen -W "$words" -- "$cur"))
}
complete -o default -F _kinvora_cli kinvora-cli
