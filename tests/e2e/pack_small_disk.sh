# A disk with room for the publication but not for the author's files a second time: pack writes
# the publication all the same, byte for byte as on a roomy disk, and leaves nothing else there.
# Runs itself again in a mount namespace of its own, where it mounts the small disk (a tmpfs).
if [ -z "${FOLIVRA_SMALL_DISK:-}" ]; then
    # A user namespace makes the mount possible for a normal user; root needs only its own mount
    # namespace.
    options=(--mount)
    [ "$(id -u)" -eq 0 ] || options=(--map-root-user --mount)
    exec env FOLIVRA_SMALL_DISK=1 unshare "${options[@]}" bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"

cp -r "$SAMPLE" "$SCRATCH/site"
head -c 3000000 /dev/urandom >"$SCRATCH/site/images/noise.bin"
"$PACK" pack "$SCRATCH/site" -o "$SCRATCH/roomy" --reader "$READER" >/dev/null
size=$(stat -c %s "$SCRATCH/roomy")

mkdir "$SCRATCH/disk"
mount --make-rprivate /
mount -t tmpfs -o size=$((size * 3 / 2)) tmpfs "$SCRATCH/disk"
trap 'umount "$SCRATCH/disk"; rm -rf "$SCRATCH"' EXIT
"$PACK" pack "$SCRATCH/site" -o "$SCRATCH/disk/book" --reader "$READER" >/dev/null ||
    fail "pack failed on a disk with room for the publication"
cmp "$SCRATCH/roomy" "$SCRATCH/disk/book" || fail "the publication differs from the one on a roomy disk"
[ "$(ls -A "$SCRATCH/disk")" = book ] || fail "pack left more than the publication: $(ls -A "$SCRATCH/disk")"
