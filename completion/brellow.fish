# fish completion for brellow, the command line of Brellow: the commands,
# their options, and the names of the items of the user's Trash folders, read
# as the bash completion reads them (for extract every archive's name, and the
# item's own name where the archive's trash info records
# X-Brellow-OriginalSize; for list, restore and rm every item's too).

function __brellow_trash_folders
    set -l data $XDG_DATA_HOME
    string match -q '/*' -- $data; or set data $HOME/.local/share
    test -d $data/Trash/files; and echo $data/Trash
    set -l uid (id -u)
    test -r /proc/self/mounts; or return 0
    while read -l -d ' ' device mountPoint kind rest
        contains -- $kind ext2 ext3 ext4 xfs btrfs f2fs vfat msdos exfat ntfs ntfs3 fuseblk hfsplus jfs nilfs2 udf zfs bcachefs
        or continue
        # Spaces and other bytes are octal escapes (\040) in the mount table.
        set -l top (printf '%b' (string replace -a '\\' '\\0' -- $mountPoint))
        test -d $top/.Trash/$uid/files; and echo $top/.Trash/$uid
        test -d $top/.Trash-$uid/files; and echo $top/.Trash-$uid
    end </proc/self/mounts
end

function __brellow_item_names --argument-names all
    for trash in (__brellow_trash_folders)
        set -l entries $trash/files/*.zip $trash/files/*.7z
        test -n "$all"; and set entries $trash/files/*
        for archive in $entries
            set -l name (basename -- $archive)
            string match -q '.brellow-partial-*' -- $name; and continue
            echo $name
            set -l info $trash/info/$name.trashinfo
            test -f $info; or continue
            set -l isArchive (string match -r '\.(zip|7z)$' -- $name)
            set -l marked (string match 'X-Brellow-OriginalSize=*' <$info)
            test -n "$marked" -o -z "$isArchive"; or continue
            set -l path (string match -r '^Path=(.*)' <$info)[2]
            test -n "$path"; or continue
            # The Path is URL-escaped (%XX); a backslash in it stays one.
            set path (printf '%b' (string replace -a '%' '\\x' -- (string replace -a '\\' '\\\\' -- $path)))
            set path (basename -- $path)
            test -n "$marked"; and set path (string replace -r '\.(zip|7z)$' '' -- $path)
            test -n "$path"; and echo $path
        end
    end
end

set -l __brellow_commands status start compact cancel quit list extract restore rm empty help
complete -c brellow -f
complete -c brellow -n "not __fish_seen_subcommand_from $__brellow_commands" -a "$__brellow_commands"
complete -c brellow -n "not __fish_seen_subcommand_from $__brellow_commands" -l version -d "Print the version"
complete -c brellow -s h -l help -d "Describe the program or the command"
complete -c brellow -n "__fish_seen_subcommand_from help" -a "$__brellow_commands"
complete -c brellow -n "__fish_seen_subcommand_from compact" -l wait -d "Follow the pass to its end"
complete -c brellow -n "__fish_seen_subcommand_from list" -l archives -d "Name the archives"
complete -c brellow -n "__fish_seen_subcommand_from list" -l json -d "Print JSON"
complete -c brellow -n "__fish_seen_subcommand_from list" -l packed -d "Only the packed items"
complete -c brellow -n "__fish_seen_subcommand_from rm empty" -l yes -d "Delete without asking"
complete -c brellow -n "__fish_seen_subcommand_from empty" -l older-than -x -d "Only items deleted more than DAYS days ago"
complete -c brellow -n "__fish_seen_subcommand_from extract" -s o -r -a "(__fish_complete_directories)" -d "The folder to extract into"
complete -c brellow -n "__fish_seen_subcommand_from extract" -l parents -d "Make the folder when missing"
complete -c brellow -n "__fish_seen_subcommand_from extract restore rm" -l all -d "Every item a name fits"
complete -c brellow -n "__fish_seen_subcommand_from extract restore rm" -l newest -d "The newest item a name fits"
complete -c brellow -n "__fish_seen_subcommand_from restore" -l original -d "Name items by their original path"
complete -c brellow -n "__fish_seen_subcommand_from restore; and __fish_contains_opt original" -F
complete -c brellow -n "__fish_seen_subcommand_from extract" -a "(__brellow_item_names)"
complete -c brellow -n "__fish_seen_subcommand_from list restore rm; and not __fish_contains_opt original" -a "(__brellow_item_names all)"
