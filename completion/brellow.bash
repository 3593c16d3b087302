# bash completion for brellow, the command line of Brellow.
#
# Completes the commands, their options, and the names of the items of the
# user's Trash folders: for extract each archive's name and its item's own
# name, for list, restore and rm every item's too (restore moves an item that
# is not packed back as well). The names are read from
# the Trash folders directly (no helper needed, nothing written): the entries
# in files/, and the item's name from the Path of the entry's trash info (for
# an archive only when it records X-Brellow-OriginalSize).

# The user's Trash folders: the home Trash, then the Trash of each mounted
# volume of a local kind (a network file system could make Tab hang).
_brellow_trash_folders()
{
    local data=${XDG_DATA_HOME-}
    [[ $data == /* ]] || data=${HOME-}/.local/share
    [[ -d $data/Trash/files ]] && printf '%s\n' "$data/Trash"

    local uid=${EUID:-$(id -u)} mountPoint kind rest top
    [[ -r /proc/self/mounts ]] || return 0
    while read -r _ mountPoint kind rest; do
        case $kind in
            ext2 | ext3 | ext4 | xfs | btrfs | f2fs | vfat | msdos | exfat | ntfs | ntfs3 | fuseblk | hfsplus | \
                jfs | nilfs2 | udf | zfs | bcachefs) ;;
            *) continue ;;
        esac
        # Spaces and other bytes are octal escapes (\040) in the mount table.
        top=$(printf '%b' "${mountPoint//\\/\\0}")
        [[ -d $top/.Trash/$uid/files ]] && printf '%s\n' "$top/.Trash/$uid"
        [[ -d $top/.Trash-$uid/files ]] && printf '%s\n' "$top/.Trash-$uid"
    done </proc/self/mounts
}

# The names `brellow extract` takes, one a line: every archive's name, and
# the item's own name of each archive Brellow packed. With "all", the names
# `list`, `restore` and `rm` take: those of every item, packed or not.
_brellow_item_names()
{
    local all=${1-} trash archive info line path marked
    while IFS= read -r trash; do
        local entries=("$trash"/files/*.zip "$trash"/files/*.7z)
        [[ -n $all ]] && entries=("$trash"/files/*)
        for archive in "${entries[@]}"; do
            [[ -e $archive || -L $archive ]] || continue
            archive=${archive##*/}
            [[ $archive == .brellow-partial-* ]] && continue
            local isArchive=''
            [[ $archive == *.zip || $archive == *.7z ]] && isArchive=1
            printf '%s\n' "$archive"
            info=$trash/info/$archive.trashinfo
            [[ -f $info ]] || continue
            path='' marked=''
            while IFS= read -r line; do
                case $line in
                    Path=*) path=${line#Path=} ;;
                    X-Brellow-OriginalSize=*) marked=1 ;;
                esac
            done <"$info"
            [[ -n $path && ( -n $marked || -z $isArchive ) ]] || continue
            # The Path is URL-escaped (%XX); a backslash in it stays one.
            path=${path//\\/\\\\}
            path=$(printf '%b' "${path//%/\\x}")
            path=${path##*/}
            if [[ -n $marked ]]; then
                path=${path%.zip}
                path=${path%.7z}
            fi
            [[ -n $path ]] && printf '%s\n' "$path"
        done
    done < <(_brellow_trash_folders)
}

_brellow()
{
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion -n =: || return
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD - 1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    fi

    local commands='status start compact cancel quit list extract restore rm empty help'
    if ((cword == 1)); then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '--help --version' -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        fi
        return
    fi

    local command=${words[1]} options='' names='' original='' every=''
    local i
    for ((i = 2; i < cword; i++)); do
        [[ ${words[i]} == --original ]] && original=1
    done
    case $command in
        help)
            ((cword == 2)) && mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
            return
            ;;
        compact) options='--wait' ;;
        list) options='--packed --archives --json' names=1 every=1 ;;
        rm) options='--all --newest --yes' names=1 every=1 ;;
        empty)
            [[ $prev == --older-than ]] && return
            options='--older-than --yes'
            ;;
        extract)
            if [[ $prev == -o ]]; then
                if declare -F _filedir >/dev/null; then _filedir -d; else mapfile -t COMPREPLY < <(compgen -d -- "$cur"); fi
                return
            fi
            options='-o --parents --all --newest' names=1
            ;;
        restore)
            options='--original --all --newest' names=1 every=1
            if [[ -n $original ]]; then
                # The paths the items had; they no longer exist, so any path.
                if declare -F _filedir >/dev/null; then _filedir; else mapfile -t COMPREPLY < <(compgen -f -- "$cur"); fi
                return
            fi
            ;;
        status | start | cancel | quit) ;;
        *) return ;;
    esac

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options --help" -- "$cur")
        return
    fi
    [[ -n $names ]] || return

    # What was typed, without its quoting, so that names with spaces match;
    # readline quotes the names it puts in (-o filenames).
    local typed=$cur
    case $typed in
        \'*) typed=${typed#\'} ;;
        \"*) typed=${typed#\"} ;;
        *[\$\`]*) ;;
        *) typed=$(eval printf '%s' "$typed" 2>/dev/null) || typed=$cur ;;
    esac
    local name
    COMPREPLY=()
    while IFS= read -r name; do
        [[ $name == "$typed"* ]] && COMPREPLY+=("$name")
    done < <(_brellow_item_names "$every" | LC_ALL=C sort -u)
    compopt -o filenames 2>/dev/null
    return 0
}
complete -F _brellow brellow
