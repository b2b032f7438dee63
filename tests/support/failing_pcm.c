/* An ALSA capture PCM for tests that fails in the middle of capture, as a sound card
 * does when it is unplugged: after `frames` frames of silence every read fails with
 * ENODEV, which snd_pcm_recover cannot mend. Each open starts counting afresh, so a
 * device opened again captures again. 8-bit unsigned mono at any rate; not paced: it
 * always has a period of frames ready.
 *
 *   pcm_type.failing { lib "<path of this module>" }
 *   pcm.name { type failing frames 12000 }
 */
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <unistd.h>

enum { kPeriod = 256 };

typedef struct {
    snd_pcm_ioplug_t io;
    long limit;      /* frames before the failure */
    long delivered;  /* frames handed out since the open */
    int ready;       /* eventfd that always polls readable */
} failing_t;

static int failing_start(snd_pcm_ioplug_t* io)
{
    return 0;
}

static int failing_stop(snd_pcm_ioplug_t* io)
{
    return 0;
}

/* Always one period ahead of the application: data is ready, never an overrun. */
static snd_pcm_sframes_t failing_pointer(snd_pcm_ioplug_t* io)
{
    return (snd_pcm_sframes_t)((io->appl_ptr + kPeriod) % io->buffer_size);
}

static snd_pcm_sframes_t failing_transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                                          snd_pcm_uframes_t offset, snd_pcm_uframes_t size)
{
    failing_t* f = io->private_data;
    if (f->delivered >= f->limit)
        return -ENODEV;
    if ((long)size > f->limit - f->delivered)
        size = (snd_pcm_uframes_t)(f->limit - f->delivered);
    unsigned char* dst = (unsigned char*)areas->addr + (areas->first + areas->step * offset) / 8;
    memset(dst, 128, size);
    f->delivered += (long)size;
    return (snd_pcm_sframes_t)size;
}

static int failing_close(snd_pcm_ioplug_t* io)
{
    failing_t* f = io->private_data;
    close(f->ready);
    free(f);
    return 0;
}

static const snd_pcm_ioplug_callback_t failing_callback = {
    .start = failing_start,
    .stop = failing_stop,
    .pointer = failing_pointer,
    .transfer = failing_transfer,
    .close = failing_close,
};

SND_PCM_PLUGIN_DEFINE_FUNC(failing)
{
    long limit = 0;
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, conf)
    {
        snd_config_t* n = snd_config_iterator_entry(i);
        const char* id;
        if (snd_config_get_id(n, &id) < 0)
            continue;
        if (strcmp(id, "comment") == 0 || strcmp(id, "type") == 0 || strcmp(id, "hint") == 0)
            continue;
        if (strcmp(id, "frames") == 0 && snd_config_get_integer(n, &limit) >= 0)
            continue;
        SNDERR("Unknown field %s", id);
        return -EINVAL;
    }
    if (stream != SND_PCM_STREAM_CAPTURE)
        return -EINVAL;

    failing_t* f = calloc(1, sizeof *f);
    if (!f)
        return -ENOMEM;
    f->limit = limit;
    f->ready = eventfd(1, EFD_CLOEXEC | EFD_NONBLOCK);
    f->io.version = SND_PCM_IOPLUG_VERSION;
    f->io.name = "capture that fails";
    f->io.callback = &failing_callback;
    f->io.private_data = f;
    f->io.poll_fd = f->ready;
    f->io.poll_events = POLLIN;
    f->io.mmap_rw = 0;
    int err = f->ready < 0 ? -errno : snd_pcm_ioplug_create(&f->io, name, stream, mode);
    if (err < 0) {
        if (f->ready >= 0)
            close(f->ready);
        free(f);
        return err;
    }
    static const unsigned int access[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
    static const unsigned int format[] = {SND_PCM_FORMAT_U8};
    if ((err = snd_pcm_ioplug_set_param_list(&f->io, SND_PCM_IOPLUG_HW_ACCESS, 1, access)) < 0 ||
        (err = snd_pcm_ioplug_set_param_list(&f->io, SND_PCM_IOPLUG_HW_FORMAT, 1, format)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(&f->io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 1)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(&f->io, SND_PCM_IOPLUG_HW_RATE, 8000, 48000)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(&f->io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, kPeriod, kPeriod)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(&f->io, SND_PCM_IOPLUG_HW_PERIODS, 4, 64)) < 0) {
        snd_pcm_ioplug_delete(&f->io);
        return err;
    }
    *pcmp = f->io.pcm;
    return 0;
}

SND_PCM_PLUGIN_SYMBOL(failing);
