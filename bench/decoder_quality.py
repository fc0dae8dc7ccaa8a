#!/usr/bin/env python3
"""Decode quality of rufana-decoder against multimon-ng on the same recordings.

Builds a test set from the station's own signals (rufana-encode: five-tone in
every set with a +-2 % frequency offset, FMS telegrams) and POCSAG at 512,
1200 and 2400 baud (alphanumeric, and numeric at 1200) from the generator below, adds white noise at SNRs from -3 to 20 dB (signal power
over the noise power in the whole 0-11 kHz band at 22050 Hz), and counts the
messages each decoder gets right. Then false decodes on white noise and on
German speech (espeak-ng), and the CPU that rufana-decoder needs for two
channels in real time.

Usage: bench/decoder_quality.py BIN_DIR [--trials N] [--noise-minutes M]
       [--speech-minutes M] [--cpu-seconds S] [--only KIND,...]
BIN_DIR holds rufana-decoder and rufana-encode (build/release/bin).
Needs sox, multimon-ng and, for the speech part, espeak-ng.
"""
import argparse
import array
import math
import os
import random
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time
import wave

RATE = 22050
SETS = ["ZVEI1", "ZVEI2", "ZVEI3", "CCIR", "EEA"]


def sh(args, **kw):
    return subprocess.run(args, check=True, capture_output=True, **kw)


def to_samples(path):
    """Any WAV as 16-bit mono at 22050 Hz, through sox."""
    raw = sh(["sox", "-V1", path, "-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "1",
              "-r", str(RATE), "-"]).stdout
    a = array.array("h")
    a.frombytes(raw)
    return [x / 32768.0 for x in a]


def pcm(samples):
    return array.array("h", (max(-32768, min(32767, int(x * 32768))) for x in samples)).tobytes()


def write_wav(path, samples, channels=1):
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm(samples))


def write_wav_chunks(path, chunks):
    """A long mono file written piece by piece, so it never sits in memory."""
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        for chunk in chunks:
            w.writeframes(pcm(chunk))


# --- POCSAG generator (the same coding as tests/support/PocsagGenerator) ---
def bch(data21):
    rem = data21 << 10
    for bit in range(30, 9, -1):
        if rem & (1 << bit):
            rem ^= 0x769 << (bit - 10)
    word = (data21 << 10) | rem
    return (word << 1) | (bin(word).count("1") & 1)


NUMERIC = {str(d): d for d in range(10)}
NUMERIC.update({"U": 0xB, " ": 0xC, "-": 0xD, "]": 0xE, "[": 0xF})


def pocsag(ric, function, text, baud=1200):
    """Function 0 sends the text as numeric, the others as alphanumeric."""
    bits = []
    if function == 0:
        for ch in text:
            bits += [(NUMERIC[ch] >> i) & 1 for i in range(4)]
        while len(bits) % 20:
            bits += [(0xC >> i) & 1 for i in range(4)]
    else:
        for ch in text:
            bits += [(ord(ch) >> i) & 1 for i in range(7)]
    while len(bits) % 20:
        bits.append(0)
    words = [0x7A89C197] * ((ric & 7) * 2) + [bch(((ric >> 3) << 2) | function)]
    for i in range(0, len(bits), 20):
        v = 0
        for b in bits[i:i + 20]:
            v = (v << 1) | b
        words.append(bch((1 << 20) | v))
    words.append(0x7A89C197)
    while len(words) % 16:
        words.append(0x7A89C197)
    out = [1, 0] * 288
    for b in range(0, len(words), 16):
        for w in [0x7CD215D8] + words[b:b + 16]:
            out += [(w >> i) & 1 for i in range(31, -1, -1)]
    samples, due = [], 0.0
    for bit in out:
        due += RATE / baud
        n = int(due)
        due -= n
        samples += [-0.25 if bit else 0.25] * n
    return samples


# --- test set ---
class Signal:
    def __init__(self, samples, expect):
        self.samples = samples
        self.expect = expect  # what a correct decode reports


def five_tone(bin_dir, tmp, set_name, rnd, offset=False):
    code = "".join(rnd.choice("0123456789") for _ in range(5))
    offset = rnd.choice(["-20", "20"]) if offset else "0"
    path = os.path.join(tmp, "ft.wav")
    sh([os.path.join(bin_dir, "rufana-encode"), "fivetone", "--code", code, "--set", set_name,
        "--offset", offset, "-o", path])
    return Signal(to_samples(path), code)


def fms(bin_dir, tmp, rnd):
    ident = "6" + "".join(rnd.choice("0123456789") for _ in range(7))
    status = rnd.choice("0123456789")
    path = os.path.join(tmp, "fms.wav")
    sh([os.path.join(bin_dir, "rufana-encode"), "fms", "--id", ident, "--status", status, "-o",
        path])
    return Signal(to_samples(path), ident + status)


def pocsag_signal(rnd, baud, numeric=False):
    ric = rnd.randrange(8, 2097151)
    if numeric:
        text = "%d-%d" % (rnd.randrange(100, 999), rnd.randrange(1000, 99999))
        return Signal(pocsag(ric, 0, text, baud), "%07d:%s" % (ric, text))
    text = "Einsatz %d" % rnd.randrange(1000, 9999)
    return Signal(pocsag(ric, 3, text, baud), "%07d:%s" % (ric, text))


def with_noise(signals, snr_db, rnd, gap=2.0):
    """The signals one after another with gaps, and white noise over all."""
    out = []
    power = sum(sum(x * x for x in s.samples) / len(s.samples) for s in signals) / len(signals)
    sigma = math.sqrt(power / 10 ** (snr_db / 10))
    for s in signals:
        out += [0.0] * int(0.5 * RATE) + s.samples + [0.0] * int(gap * RATE)
    g = rnd.gauss
    return [x + g(0, sigma) for x in out]


# --- decoders ---
def run_rufana(bin_dir, wav, channel0, tmp):
    conf = os.path.join(tmp, "decoder.conf")
    with open(conf, "w") as f:
        f.write("user = u\npassword = p\nchannel0 = %s\nchannel1 = off\n" % channel0)
    out = sh([os.path.join(bin_dir, "rufana-decoder"), "--listen", "127.0.0.1:0", "--config",
              conf, "--input", wav, "--fast", "--print"]).stdout.decode("latin-1")
    found = []
    for line in out.splitlines():
        f = line.split("  ")[0].split(":")
        if f[0] == "300":
            found.append(f[3])
        elif f[0] == "310":
            found.append(f[3] + f[4])
        elif f[0] == "320":
            found.append(f[3] + ":" + bytes.fromhex(f[5]).decode("latin-1"))
    return found


def run_multimon(wav, demod):
    raw = sh(["sox", "-V1", wav, "-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "1", "-r",
              str(RATE), "-", "pad", "0", "0.5"]).stdout
    out = sh(["multimon-ng", "-q", "-c", "-a", demod, "-t", "raw", "-"],
             input=raw).stdout.decode("latin-1")
    found = []
    for line in out.splitlines():
        m = re.match(r"^(ZVEI\d|CCIR|EEA): (\w+)", line)
        if m:
            digits = ""
            for c in m.group(2):
                digits += digits[-1] if c == "E" and digits else c
            found.append(digits)
            continue
        m = re.match(r"^FMS: ([0-9a-f]{12}) .*CRC correct", line)
        if m and "AFTER SWAPPING" not in line:
            h = m.group(1)[::-1].upper()
            found.append(h[:9])
            continue
        m = re.match(r"^POCSAG\d+: Address: +(\d+) +Function: \d(?: +(?:Alpha|Numeric): +(.*))?",
                     line)
        if m:
            text = (m.group(2) or "").rstrip().replace("<NUL>", "")
            found.append("%07d:%s" % (int(m.group(1)), text))
    return found


def score(found, expected):
    """Correct decodes and false ones."""
    left = list(expected)
    right = 0
    wrong = 0
    for f in found:
        if f not in left:
            print("  unexpected: %s (expected %s)" % (f, expected), file=sys.stderr)
        if f in left:
            left.remove(f)
            right += 1
        else:
            wrong += 1
    return right, wrong


def rates(bin_dir, trials, tmp, rnd, only):
    kinds = [(s, s, s) for s in SETS] + [(s + " +-2%", s, s) for s in ("ZVEI1", "CCIR")]
    kinds += [("FMS", "FMS", "FMSFSK")]
    kinds += [("POCSAG%d" % b, "POCSAG%d" % b, "POCSAG%d" % b) for b in (512, 1200, 2400)]
    kinds += [("POCSAG1200 num", "POCSAG1200", "POCSAG1200")]
    if only:
        kinds = [k for k in kinds if k[0] in only]
    table = {}
    for kind, channel0, demod in kinds:
        for snr in range(-3, 21):
            if channel0 in SETS:
                signals = [five_tone(bin_dir, tmp, channel0, rnd, offset=kind != channel0)
                           for _ in range(trials)]
            elif kind == "FMS":
                signals = [fms(bin_dir, tmp, rnd) for _ in range(trials)]
            else:
                baud = int(channel0[6:])
                signals = [pocsag_signal(rnd, baud, kind.endswith("num"))
                           for _ in range(trials)]
            wav = os.path.join(tmp, "set.wav")
            write_wav(wav, with_noise(signals, snr, rnd))
            expected = [s.expect for s in signals]
            ours = score(run_rufana(bin_dir, wav, channel0, tmp), expected)
            theirs = score(run_multimon(wav, demod), expected)
            table[(kind, snr)] = (ours, theirs)
            print("%-10s %3d dB  rufana-decoder %2d/%d (%d false)  multimon-ng %2d/%d (%d false)"
                  % (kind, snr, ours[0], trials, ours[1], theirs[0], trials, theirs[1]),
                  file=sys.stderr, flush=True)
    return kinds, table


def false_decodes(bin_dir, wav, tmp):
    result = {}
    for s in SETS:
        result[s] = (len(run_rufana(bin_dir, wav, s, tmp)), len(run_multimon(wav, s)))
    result["FMS"] = (len(run_rufana(bin_dir, wav, "FMS", tmp)), len(run_multimon(wav, "FMSFSK")))
    result["POCSAG"] = (len(run_rufana(bin_dir, wav, "POCSAG512 POCSAG1200 POCSAG2400", tmp)),
                        sum(len(run_multimon(wav, d))
                            for d in ("POCSAG512", "POCSAG1200", "POCSAG2400")))
    return result


def speech(minutes, tmp):
    text = ("Hier spricht die Leitstelle. Einsatz für die Feuerwehr, Brand in einem "
            "Wohnhaus in der Hauptstraße dreiundzwanzig. Rettungswagen zwei und Notarzt "
            "fahren mit Sonderrechten. Bitte Status drei melden, wenn ausgerückt. ")
    path = os.path.join(tmp, "speech1.wav")
    sh(["espeak-ng", "-v", "de", "-w", path, text * 4])
    one = to_samples(path)
    repeats = int(minutes * 60 * RATE / len(one)) + 1
    wav = os.path.join(tmp, "speech.wav")
    write_wav_chunks(wav, (one for _ in range(repeats)))
    return wav


def cpu(bin_dir, seconds, tmp, rnd):
    """CPU of rufana-decoder for two channels in real time, every decoder on."""
    signals = [five_tone(bin_dir, tmp, "ZVEI1", rnd) for _ in range(3)]
    left = with_noise(signals, 10, rnd, gap=5.0)
    right = [x * 0.5 for x in left]
    frames = min(len(left), len(right))
    need = int(seconds * RATE)
    stereo = []
    i = 0
    while len(stereo) < 2 * need:
        stereo += [left[i % frames], right[i % frames]]
        i += 1
    wav = os.path.join(tmp, "cpu.wav")
    write_wav(wav, stereo, channels=2)
    conf = os.path.join(tmp, "cpu.conf")
    with open(conf, "w") as f:
        f.write("user = u\npassword = p\n")
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    sh([os.path.join(bin_dir, "rufana-decoder"), "--listen", "127.0.0.1:0", "--config", conf,
        "--input", wav])
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    used = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return used, wall


def main():
    p = argparse.ArgumentParser()
    p.add_argument("bin_dir")
    p.add_argument("--trials", type=int, default=10)
    p.add_argument("--noise-minutes", type=float, default=30)
    p.add_argument("--speech-minutes", type=float, default=10)
    p.add_argument("--cpu-seconds", type=float, default=60)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--only", default="",
                   help="comma-separated signal kinds of the rate table, e.g. FMS,ZVEI1")
    a = p.parse_args()
    rnd = random.Random(a.seed)
    tmp = tempfile.mkdtemp(prefix="rufana-quality-")
    try:
        only = [k for k in a.only.split(",") if k]
        kinds, table = rates(a.bin_dir, a.trials, tmp, rnd, only)
        print("## Decode rate, %d messages per cell: rufana-decoder / multimon-ng\n" % a.trials)
        print("| SNR dB | " + " | ".join(k for k, _, _ in kinds) + " |")
        print("|---:|" + "---|" * len(kinds))
        for snr in range(-3, 21):
            cells = []
            for k, _, _ in kinds:
                ours, theirs = table[(k, snr)]
                cells.append("%d / %d" % (ours[0], theirs[0]))
            print("| %d | %s |" % (snr, " | ".join(cells)))
        wrong = sum(v[0][1] for v in table.values()), sum(v[1][1] for v in table.values())
        print("\nWrong messages in the whole set: rufana-decoder %d, multimon-ng %d\n" % wrong)

        if a.noise_minutes > 0:
            g = rnd.gauss
            wav = os.path.join(tmp, "noise.wav")
            write_wav_chunks(wav, ([g(0, 0.2) for _ in range(RATE)]
                                   for _ in range(int(a.noise_minutes * 60))))
            print("## False decodes in %g min of white noise: rufana-decoder / multimon-ng\n"
                  % a.noise_minutes)
            for k, (ours, theirs) in false_decodes(a.bin_dir, wav, tmp).items():
                print("- %s: %d / %d" % (k, ours, theirs))
        if a.speech_minutes > 0 and shutil.which("espeak-ng"):
            wav = speech(a.speech_minutes, tmp)
            print("\n## False decodes in %g min of German speech (espeak-ng): "
                  "rufana-decoder / multimon-ng\n" % a.speech_minutes)
            for k, (ours, theirs) in false_decodes(a.bin_dir, wav, tmp).items():
                print("- %s: %d / %d" % (k, ours, theirs))
        if a.cpu_seconds > 0:
            used, wall = cpu(a.bin_dir, a.cpu_seconds, tmp, rnd)
            print("\n## CPU, two channels in real time, every decoder on both\n")
            print("%.2f s of CPU in %.1f s (%.1f %% of one core)"
                  % (used, wall, 100 * used / wall))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
