#!/usr/bin/env python3
"""Writes Tarnwell's factory presets: one .twpreset text per design below,
under resources/presets/<Category>/<Name>.twpreset.

Run from anywhere:  python3 resources/presets/make_presets.py
The generated texts are committed; the program embeds them at build time.

A design lists only what it changes: every parameter it leaves out takes its
table default when the preset is applied. Values are plain (denormalised)
numbers; choices are written by name and turned into their index here.

Levels are voiced by ear and by measure: each preset's output gain keeps it
near the input's loudness on drums, a chord and speech. After an edit, run
this script, then audition the files before rebuilding with

    build/release/tests/bank_levels --presets resources/presets [--only NAME]

and let the bank test (build/release/tests/bank_tests) confirm the ranges.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# --------------------------------------------------------------------------
# The parameter table, as far as the designs need it: id -> (min, max, kind).
# kind: 'f' float, 'b' bool, 'c' choice (with its names), 'i' int.

RATES = ['1/64', '1/32', '1/16T', '1/16', '1/16D', '1/8T', '1/8', '1/8D',
         '1/4T', '1/4', '1/4D', '1/2', '1 Bar', '2 Bars', '4 Bars', '8 Bars']

CHOICES = {
    'filter_type': ['Low Pass', 'High Pass', 'Band Pass'],
    'drive_type': ['Soft', 'Hard', 'Fold', 'Tube'],
    'delay_time': ['1/32', '1/16T', '1/16', '1/16D', '1/8T', '1/8', '1/8D',
                   '1/4T', '1/4', '1/4D', '1/2', '1/2D', '1 Bar'],
    'stutter_length': ['1/64', '1/32', '1/16', '1/8', '1/4', '1/2'],
    'stutter_hold': ['1/16', '1/8', '1/4', '1/2', '1 Bar', 'Free'],
    'tapestop_time': ['1/16', '1/8', '1/4', '1/2', '1 Bar', '2 Bars'],
    'reverse_length': ['1/16', '1/8', '1/4', '1/2', '1 Bar'],
    'grid_rate': RATES,
    'grain_mode': ['Forward', 'Reverse', 'Both', 'Freeze'],
}

LFO_SHAPES = ['Sine', 'Triangle', 'Saw Up', 'Saw Down', 'Square', 'Random', 'Smooth Random']
STEP_SHAPES = {'S': 'Square', 'D': 'Ramp Down', 'U': 'Ramp Up', 'C': 'Curve', 'G': 'Glide'}
STEP_SHAPE_NAMES = ['Square', 'Ramp Down', 'Ramp Up', 'Curve', 'Glide']
SOURCES = {'mod1': 1, 'mod2': 2, 'mod3': 3, 'mod4': 4, 'X': 5, 'Y': 6}

BASE = [
    ('input_gain', -24, 24, 'f'), ('mix', 0, 100, 'f'), ('output_gain', -24, 12, 'f'),
    ('filter_on', 0, 1, 'b'), ('filter_type', 0, 2, 'c'), ('filter_cutoff', 20, 20000, 'f'),
    ('filter_resonance', 0, 100, 'f'), ('filter_mix', 0, 100, 'f'),
    ('volume_on', 0, 1, 'b'), ('volume_level', 0, 100, 'f'), ('volume_pan', -100, 100, 'f'),
    ('crush_on', 0, 1, 'b'), ('crush_bits', 1, 16, 'f'), ('crush_rate', 200, 48000, 'f'), ('crush_mix', 0, 100, 'f'),
    ('drive_on', 0, 1, 'b'), ('drive_type', 0, 3, 'c'), ('drive_amount', 0, 100, 'f'),
    ('drive_tone', 0, 100, 'f'), ('drive_mix', 0, 100, 'f'),
    ('delay_on', 0, 1, 'b'), ('delay_time', 0, 12, 'c'), ('delay_feedback', 0, 95, 'f'),
    ('delay_pingpong', 0, 100, 'f'), ('delay_tone', 0, 100, 'f'), ('delay_mix', 0, 100, 'f'),
    ('reverb_on', 0, 1, 'b'), ('reverb_size', 0, 100, 'f'), ('reverb_damping', 0, 100, 'f'), ('reverb_mix', 0, 100, 'f'),
    ('stutter_on', 0, 1, 'b'), ('stutter_length', 0, 5, 'c'), ('stutter_hold', 0, 5, 'c'),
    ('stutter_decay', 0, 100, 'f'), ('stutter_pitch', -12, 12, 'f'), ('stutter_mix', 0, 100, 'f'),
    ('tapestop_on', 0, 1, 'b'), ('tapestop_time', 0, 5, 'c'), ('tapestop_curve', 0, 100, 'f'), ('tapestop_mix', 0, 100, 'f'),
    ('reverse_on', 0, 1, 'b'), ('reverse_length', 0, 4, 'c'), ('reverse_mix', 0, 100, 'f'),
    ('grid_rate', 0, 15, 'c'), ('grid_length', 1, 16, 'i'),
    ('grain_on', 0, 1, 'b'), ('grain_mode', 0, 3, 'c'), ('grain_size', 10, 500, 'f'),
    ('grain_density', 1, 60, 'f'), ('grain_pitch', -24, 24, 'f'), ('grain_spray', 0, 100, 'f'),
    ('grain_feedback', 0, 90, 'f'), ('grain_mix', 0, 100, 'f'),
    ('xy_x', 0, 100, 'f'), ('xy_y', 0, 100, 'f'),
]

# The parameters a route may move, in target-number order; 0 is "no target".
TARGETS = [None, 'filter_cutoff', 'filter_resonance', 'filter_mix', 'volume_level', 'volume_pan',
           'crush_bits', 'crush_rate', 'crush_mix', 'drive_amount', 'drive_tone', 'drive_mix',
           'delay_feedback', 'delay_pingpong', 'delay_tone', 'delay_mix',
           'reverb_size', 'reverb_damping', 'reverb_mix', 'mix', 'input_gain', 'output_gain',
           'stutter_decay', 'stutter_pitch', 'stutter_mix', 'tapestop_curve', 'tapestop_mix',
           'reverse_mix', 'grain_size', 'grain_density', 'grain_pitch', 'grain_spray',
           'grain_feedback', 'grain_mix', 'xy_x', 'xy_y']

EFFECT_IDS = ['filter', 'volume', 'crush', 'drive', 'delay', 'reverb', 'stutter', 'tapestop', 'reverse', 'grain']
DEFAULT_CHAIN = '6,8,9,0,3,2,1,4,5,7'


def table():
    rows = {pid: (lo, hi, kind) for pid, lo, hi, kind in BASE}
    for m in range(1, 5):
        p = 'mod%d_' % m
        rows[p + 'mode'] = (0, 1, 'c')
        rows[p + 'shape'] = (0, 6, 'c')
        rows[p + 'rate'] = (0, 15, 'c')
        rows[p + 'length'] = (1, 16, 'i')
        for key in ('smooth', 'swing', 'phase'):
            rows[p + key] = (0, 100, 'f')
        rows[p + 'xy'] = (0, 1, 'b')
        for s in range(1, 17):
            rows[p + 'step%02d' % s] = (0, 100, 'f')
            rows[p + 'step%02d_shape' % s] = (0, 4, 'c')
    for r in range(1, 17):
        p = 'route%02d_' % r
        rows[p + 'source'] = (0, 6, 'c')
        rows[p + 'target'] = (0, 255, 'i')
        rows[p + 'depth'] = (-100, 100, 'f')
    return rows


PARAMS = table()
assert len(PARAMS) == 263

# --------------------------------------------------------------------------
# Building blocks of a design. Each returns a list of (id, plain value).


def choice(pid, name):
    return CHOICES[pid].index(name) if isinstance(name, str) else name


def fx(effect, **settings):
    """Switches an effect on and sets its knobs by their short names."""
    out = [(effect + '_on', 1)]
    for key, value in settings.items():
        pid = effect + '_' + key
        out.append((pid, choice(pid, value) if pid in CHOICES else value))
    return out


def levels(pattern):
    """16 step levels: a list of numbers, or a text where 'x' is 100, '.' is 0
    and a digit d is d * 10."""
    if isinstance(pattern, str):
        pattern = pattern.replace(' ', '')
        out = [100 if c == 'x' else 0 if c == '.' else int(c) * 10 for c in pattern]
    else:
        out = list(pattern)
    assert len(out) == 16, pattern
    return out


def step_shapes(shapes):
    if len(shapes) == 16 and all(c in STEP_SHAPES for c in shapes):
        return [STEP_SHAPE_NAMES.index(STEP_SHAPES[c]) for c in shapes]
    return [STEP_SHAPE_NAMES.index(shapes)] * 16


def steps(m, pattern, rate='1/16', shapes=None, smooth=None, length=None, swing=None, phase=None, xy=None):
    """Modulator m as a 16-step sequencer."""
    p = 'mod%d_' % m
    out = [(p + 'mode', 1), (p + 'rate', RATES.index(rate))]
    out += _mod_options(p, smooth, length, swing, phase, xy)
    out += [(p + 'step%02d' % (i + 1), v) for i, v in enumerate(levels(pattern))]
    if shapes is not None:
        out += [(p + 'step%02d_shape' % (i + 1), v) for i, v in enumerate(step_shapes(shapes))]
    return out


def lfo(m, shape, rate, smooth=None, phase=None, xy=None):
    """Modulator m as a tempo-synced LFO."""
    p = 'mod%d_' % m
    out = [(p + 'mode', 0), (p + 'shape', LFO_SHAPES.index(shape)), (p + 'rate', RATES.index(rate))]
    return out + _mod_options(p, smooth, None, None, phase, xy)


def _mod_options(p, smooth, length, swing, phase, xy):
    out = []
    for key, value in (('length', length), ('smooth', smooth), ('swing', swing), ('phase', phase), ('xy', xy)):
        if value is not None:
            out.append((p + key, value))
    return out


def routes(*rows):
    """Routes from route 1 up: (source, target id, depth)."""
    out = []
    for n, (source, target, depth) in enumerate(rows, start=1):
        p = 'route%02d_' % n
        out += [(p + 'source', SOURCES[source]), (p + 'target', TARGETS.index(target)), (p + 'depth', depth)]
    return out


def knobs(**settings):
    """Any parameters by id (master gains, XY pad, grid rate and length)."""
    return [(pid, choice(pid, v) if pid in CHOICES else v) for pid, v in settings.items()]


def semitones_to_level(semitones, depth):
    """The step level that moves grain_pitch up by `semitones` through a route
    of `depth` percent (the pitch range spans 48 semitones)."""
    return round(semitones / 48.0 * 100.0 / depth * 100.0, 4)


# --------------------------------------------------------------------------
# The designs.

PRESETS = []


def preset(name, category, *parts, chain=DEFAULT_CHAIN, grid=None):
    params = [pair for part in parts for pair in part]
    PRESETS.append({'name': name, 'category': category, 'params': params, 'chain': chain, 'grid': grid})


# ---- Gates: volume (and pan) moved by a step sequencer ---------------------

preset('Breathing Gate', 'Gates',
       fx('volume', level=12),
       steps(1, [100, 35] * 8, rate='1/8', shapes='Glide', smooth=40),
       fx('filter', cutoff=3200, resonance=15),
       lfo(2, 'Sine', '2 Bars'),
       fx('reverb', size=55, mix=12),
       routes(('mod1', 'volume_level', 88), ('mod2', 'filter_cutoff', 20)),
       knobs(output_gain=2))

preset('Classic 1-16 Gate', 'Gates',
       fx('volume', level=0),
       steps(1, 'x.x.x.x.x.x.x.x.', rate='1/16', shapes='Square', smooth=4),
       routes(('mod1', 'volume_level', 100)))

preset('Crushed Accent Gate', 'Gates',
       fx('volume', level=0),
       steps(1, 'x.xx.x.xx.x.x.xx', shapes='Square', smooth=3),
       fx('crush', bits=5, rate=7000, mix=0),
       steps(3, 'x..x..x...x...x.', shapes='Ramp Down'),
       routes(('mod1', 'volume_level', 100), ('mod3', 'crush_mix', 100)))

preset('Ghost Notes Gate', 'Gates',
       fx('volume', level=30),
       steps(1, [100, 20, 55, 20, 100, 45, 25, 60, 100, 20, 55, 20, 100, 25, 65, 45], shapes='Ramp Down', smooth=2),
       routes(('mod1', 'volume_level', 70)),
       knobs(output_gain=1.5))

preset('Half-Time Glide Gate', 'Gates',
       fx('volume', level=50),
       steps(1, 'x1x5x1x1x1515x1.', rate='1/8', shapes='Glide', smooth=20),
       fx('filter', cutoff=5000, resonance=10),
       routes(('mod1', 'volume_level', 50)),
       knobs(output_gain=1.5))

preset('Offbeat Pump', 'Gates',
       fx('volume', level=65),
       steps(1, '.x.x.x.x.x.x.x.x', rate='1/8', shapes='Ramp Down', smooth=8),
       fx('filter', type='High Pass', cutoff=90, resonance=10),
       routes(('mod1', 'volume_level', 35)),
       knobs(output_gain=1))

preset('Sidechain Pump', 'Gates',
       fx('volume', level=20),
       steps(1, 'xxxxxxxxxxxxxxxx', rate='1/4', shapes='Ramp Up', smooth=10),
       routes(('mod1', 'volume_level', 80)),
       knobs(output_gain=2.5))

# The reverb runs before the pumping volume, so the wash itself breathes.
preset('Sidechain Wash', 'Gates',
       fx('reverb', size=85, damping=45, mix=45),
       fx('filter', cutoff=6000, resonance=10),
       fx('volume', level=5),
       steps(1, 'xxxxxxxxxxxxxxxx', rate='1/4', shapes='Ramp Up', smooth=12),
       routes(('mod1', 'volume_level', 95)),
       knobs(output_gain=4.5),
       chain='6,8,9,0,3,2,5,1,4,7')

# The pan alternates beat by beat, and bar by bar the other way round, so the
# downbeats fall on both sides.
preset('Stereo Chopper', 'Gates',
       fx('volume', level=0, pan=-100),
       steps(1, 'xx..xx....xx..xx', rate='1/8', shapes='Square', smooth=2),
       steps(3, 'xx.xx.x.xx.xx.x.', shapes='Square', smooth=3),
       routes(('mod1', 'volume_pan', 100), ('mod3', 'volume_level', 100)),
       knobs(output_gain=1.5))

preset('Stereo Ping Gate', 'Gates',
       fx('volume', level=20),
       steps(1, 'x..x..x...x..x..', shapes='Ramp Down', smooth=3),
       fx('delay', time='1/8D', feedback=45, pingpong=100, tone=60, mix=32),
       routes(('mod1', 'volume_level', 80)),
       knobs(output_gain=6))

# Every sixteenth opens, the second of each pair softer and late: swing 72
# splits each pair 62 : 38.
preset('Swing Gate 62', 'Gates',
       fx('volume', level=0),
       steps(1, 'x6x6x6x6x6x6x6x6', shapes='Ramp Down', smooth=3, swing=72),
       routes(('mod1', 'volume_level', 100)),
       knobs(output_gain=2))

preset('Trance Gate Pluck', 'Gates',
       fx('volume', level=40),
       steps(1, 'xx.xx.x.xx.x.xx.', shapes='Ramp Down', smooth=6),
       fx('filter', cutoff=4000, resonance=30),
       steps(3, 'x...x...x...x.x.', shapes='Curve'),
       fx('delay', time='1/8D', feedback=35, pingpong=50, mix=30),
       fx('reverb', size=65, mix=22),
       routes(('mod1', 'volume_level', 60), ('mod3', 'filter_cutoff', 30)),
       knobs(output_gain=6))

preset('Tresillo Chop', 'Gates',
       fx('volume', level=40),
       steps(1, 'x..x..x.x..x..x.', shapes='Ramp Down', smooth=3),
       routes(('mod1', 'volume_level', 60)),
       knobs(output_gain=2))

preset('Triplet Slicer', 'Gates',
       fx('volume', level=0),
       steps(1, 'x.xx.xx.x.x.....', rate='1/16T', length=12, shapes='Square', smooth=5),
       routes(('mod1', 'volume_level', 100)))

# The gate follows the pad: X sets its speed, Y its depth; X also opens the filter.
preset('XY Gate Morph', 'Gates',
       fx('volume', level=0),
       steps(1, 'x.xx.x.xx.x.x.xx', shapes='Ramp Down', smooth=5),
       fx('filter', cutoff=1400, resonance=25),
       routes(('mod1', 'volume_level', 100), ('X', 'filter_cutoff', 45)),
       knobs(xy_x=50, xy_y=100, output_gain=2))

preset('XY Gate Rider', 'Gates',
       fx('volume', level=0),
       steps(1, 'x.x.xx.x.x.x.xx.', shapes='Square', smooth=4),
       fx('delay', time='1/8D', feedback=40, pingpong=60, mix=0),
       routes(('mod1', 'volume_level', 100), ('X', 'delay_mix', 45)),
       knobs(xy_x=30, xy_y=100))

# ---- Rhythmic: filters, delays and movement locked to the beat -------------

preset('Acid Wobble', 'Rhythmic',
       fx('filter', cutoff=280, resonance=75),
       lfo(2, 'Sine', '1/8'),
       steps(3, 'x..x.x..x.xx..x.', shapes='Ramp Down'),
       fx('drive', type='Tube', amount=32, tone=70),
       routes(('mod2', 'filter_cutoff', 45), ('mod3', 'filter_resonance', 18)),
       knobs(output_gain=-2.5))

preset('Band Pass Walker', 'Rhythmic',
       fx('filter', type='Band Pass', cutoff=180, resonance=10, mix=70),
       fx('drive', amount=20),
       steps(3, [10, 25, 40, 55, 70, 85, 100, 85, 70, 55, 40, 25, 10, 40, 70, 100], rate='1/8', shapes='Glide'),
       routes(('mod3', 'filter_cutoff', 50)),
       knobs(output_gain=4))

# The grains sweep the sound up an octave and back every half note, the siren
# that the dub delay repeats.
preset('Dub Siren Delay', 'Rhythmic',
       fx('grain', size=80, density=30, spray=10, mix=60),
       lfo(4, 'Triangle', '1/2'),
       fx('filter', type='High Pass', cutoff=150, resonance=10),
       fx('delay', time='1/4D', feedback=70, tone=45, mix=45),
       fx('reverb', size=45, damping=60, mix=15),
       routes(('mod4', 'grain_pitch', 25)),
       knobs(output_gain=11))

preset('Echo Swell', 'Rhythmic',
       fx('delay', time='1/8D', feedback=60, tone=55, mix=0),
       lfo(2, 'Saw Up', '1 Bar', smooth=30),
       fx('reverb', size=60, mix=18),
       routes(('mod2', 'delay_mix', 60)),
       knobs(output_gain=2))

preset('Filter Sequence', 'Rhythmic',
       fx('filter', cutoff=250, resonance=40),
       steps(3, [80, 20, 50, 100, 30, 70, 10, 90, 60, 20, 100, 40, 80, 30, 60, 10], shapes='Square', smooth=10),
       routes(('mod3', 'filter_cutoff', 60)),
       knobs(output_gain=-1.5))

preset('Funky Envelope', 'Rhythmic',
       fx('filter', cutoff=320, resonance=45),
       steps(1, 'x.xxx.x.x.xx.x.x', shapes='Ramp Down', smooth=6),
       fx('drive', amount=20),
       routes(('mod1', 'filter_cutoff', 55)),
       knobs(output_gain=-1.5))

preset('Glide Bass Filter', 'Rhythmic',
       fx('filter', cutoff=250, resonance=50),
       steps(3, [20, 60, 30, 90, 40, 70, 20, 100, 30, 50, 80, 40, 60, 20, 90, 50], rate='1/8', shapes='Glide'),
       fx('drive', amount=25, tone=60),
       routes(('mod3', 'filter_cutoff', 45)))

preset('Hat Shredder', 'Rhythmic',
       fx('filter', type='High Pass', cutoff=2500, resonance=25, mix=20),
       fx('volume', level=45),
       steps(1, 'xx.xx.x.xxx.x.x.', rate='1/32', shapes='Ramp Down', smooth=2),
       fx('crush', bits=10, rate=16000, mix=35),
       routes(('mod1', 'volume_level', 55)),
       knobs(output_gain=3))

preset('Offbeat Echoes', 'Rhythmic',
       fx('delay', time='1/8', feedback=45, pingpong=40, tone=65, mix=0),
       steps(3, '..x...x...x...x.', smooth=10),
       routes(('mod3', 'delay_mix', 60)))

# The soft drive rounds the resonant peaks off.
preset('Resonant Steps', 'Rhythmic',
       fx('filter', cutoff=1500, resonance=62),
       fx('drive', amount=20),
       steps(3, [60, 100, 30, 80, 10, 70, 40, 90, 50, 100, 20, 60, 90, 30, 70, 40], shapes='Ramp Down'),
       routes(('mod3', 'filter_cutoff', 45)),
       knobs(output_gain=-1.5))

preset('Stepped Sample Rate', 'Rhythmic',
       fx('crush', bits=12, rate=3000, mix=100),
       steps(3, [0, 15, 30, 45, 60, 75, 90, 100, 90, 75, 60, 45, 30, 15, 0, 50], shapes='Square'),
       routes(('mod3', 'crush_rate', 60)))

preset('Swung Hi-Pass', 'Rhythmic',
       fx('filter', type='High Pass', cutoff=50, resonance=30),
       steps(3, 'x.5.x.7.x.5.x.9.', shapes='Ramp Down', swing=60),
       routes(('mod3', 'filter_cutoff', 25)),
       knobs(output_gain=0.5))

# The default sound of every new instance; its values are fixed and listed in order.
preset('Tarnwell Machine', 'Rhythmic',
       [('volume_on', 1.0), ('volume_level', 18.0),
        ('mod1_mode', 1.0), ('mod1_rate', 3.0), ('mod1_smooth', 6.0)]
       + [('mod1_step%02d' % (i + 1), v) for i, v in enumerate(
           [100.0, 55.00000000000001, 100.0, 80.0, 30.0, 100.0, 65.0, 40.0,
            100.0, 55.00000000000001, 100.0, 80.0, 30.0, 100.0, 90.0, 60.0])]
       + [('mod1_step%02d_shape' % (i + 1), 1.0) for i in range(16)]
       + [('filter_on', 1.0), ('filter_cutoff', 2600.0), ('filter_resonance', 38.0),
          ('mod2_mode', 0.0), ('mod2_shape', 6.0), ('mod2_rate', 12.0), ('mod2_xy', 0.0),
          ('drive_on', 1.0), ('drive_type', 3.0), ('drive_amount', 22.0),
          ('delay_on', 1.0), ('delay_time', 6.0), ('delay_feedback', 42.0), ('delay_pingpong', 100.0),
          ('delay_tone', 62.0), ('delay_mix', 8.0),
          ('mod3_mode', 1.0), ('mod3_rate', 3.0), ('mod3_smooth', 25.0)]
       + [('mod3_step%02d' % (i + 1), 100.0 if i + 1 in (3, 7, 11, 15) else 0.0) for i in range(16)]
       + [('mod3_step%02d_shape' % (i + 1), 1.0) for i in range(16)]
       + [('reverb_on', 1.0), ('reverb_size', 72.0), ('reverb_damping', 35.0), ('reverb_mix', 16.0),
          ('stutter_on', 1.0), ('stutter_length', 1.0), ('stutter_hold', 5.0),
          ('reverse_on', 1.0), ('reverse_length', 0.0),
          ('xy_x', 50.0), ('xy_y', 85.0), ('output_gain', 4.0),
          ('route01_source', 1.0), ('route01_target', 4.0), ('route01_depth', 100.0),
          ('route02_source', 2.0), ('route02_target', 1.0), ('route02_depth', 32.0),
          ('route03_source', 3.0), ('route03_target', 15.0), ('route03_depth', 32.0),
          ('route04_source', 5.0), ('route04_target', 2.0), ('route04_depth', 30.0),
          ('route05_source', 5.0), ('route05_target', 12.0), ('route05_depth', 25.0),
          ('route06_source', 6.0), ('route06_target', 18.0), ('route06_depth', 25.0)],
       grid={'stutter': [15, 16], 'reverse': [9]})

preset('Triplet Auto-Pan', 'Rhythmic',
       fx('volume', pan=-100),
       lfo(2, 'Sine', '1/4T'),
       routes(('mod2', 'volume_pan', 100)),
       knobs(output_gain=1))

preset('Wah Chords', 'Rhythmic',
       fx('filter', type='Band Pass', cutoff=300, resonance=25, mix=60),
       lfo(2, 'Triangle', '1/4'),
       fx('drive', amount=15),
       routes(('mod2', 'filter_cutoff', 50)),
       knobs(output_gain=4))

preset('XY Filter Dance', 'Rhythmic',
       fx('filter', cutoff=3000, resonance=40),
       steps(3, [30, 80, 50, 100, 20, 70, 40, 90, 30, 80, 60, 100, 20, 50, 70, 90], shapes='Ramp Down'),
       routes(('mod3', 'filter_cutoff', -50), ('mod3', 'filter_resonance', 30), ('X', 'filter_cutoff', 20), ('Y', 'filter_resonance', 10)),
       knobs(xy_x=50, xy_y=60, output_gain=-2.5))

# ---- Glitch: repeats, reversals and stops, mostly placed on the FX grid ----

preset('Beat Repeat Bar End', 'Glitch',
       fx('stutter', length='1/8', hold='Free', decay=10),
       grid={'stutter': [13, 14, 15, 16]})

preset('Bit Shatter', 'Glitch',
       fx('crush', bits=3, rate=3000, mix=100),
       fx('stutter', length='1/32', hold='1/16'),
       grid={'crush': [4, 8, 11, 12, 15, 16], 'stutter': [16]})

preset('Broken Machine', 'Glitch',
       fx('stutter', length='1/32', hold='Free', pitch=-5),
       fx('reverse', length='1/8'),
       fx('tapestop', time='1/16', curve=30),
       fx('crush', bits=9, rate=14000, mix=45),
       fx('drive', type='Hard', amount=25),
       grid={'stutter': [7, 8], 'reverse': [11, 12], 'tapestop': [16]})

preset('Glitch Grains', 'Glitch',
       fx('grain', mode='Both', size=40, density=30, spray=60, mix=0),
       steps(3, [100, 0, 60, 0, 0, 100, 30, 0, 100, 0, 0, 80, 0, 100, 40, 0], shapes='Square'),
       steps(1, [50, 75, 25, 100, 50, 0, 75, 50, 100, 25, 50, 75, 0, 50, 100, 25], shapes='Square'),
       routes(('mod3', 'grain_mix', 90), ('mod1', 'grain_pitch', 25)))

preset('Glitch Machine', 'Glitch',
       fx('stutter', length='1/32', hold='Free'),
       fx('reverse', length='1/16'),
       fx('crush', bits=6, rate=9000, mix=100),
       grid={'stutter': [4, 12, 15, 16], 'reverse': [7], 'crush': [9, 10]})

preset('Pitch Drop Repeats', 'Glitch',
       fx('stutter', length='1/16', hold='Free', decay=35, pitch=-7),
       grid={'stutter': [9, 10, 15, 16]})

# Smoothing on the saw turns its wrap at the downbeat into a short fade, not a click.
preset('Pitch Stutter Riser', 'Glitch',
       fx('stutter', length='1/16', hold='1/4', mix=0),
       lfo(2, 'Saw Up', '2 Bars', smooth=35),
       routes(('mod2', 'stutter_pitch', 50), ('mod2', 'stutter_mix', 100)))

preset('Random Reverse', 'Glitch',
       fx('reverse', length='1/8', mix=0),
       lfo(2, 'Random', '1/8'),
       routes(('mod2', 'reverse_mix', 100)))

preset('Ratchet Rolls', 'Glitch',
       fx('stutter', length='1/64', hold='1/16', decay=20),
       grid={'stutter': [8, 15, 16]})

preset('Reverse Glitches', 'Glitch',
       fx('reverse', length='1/16'),
       grid={'reverse': [3, 7, 10, 14, 15]})

# The reverse opens right after the backbeats, so each snare plays backwards.
preset('Reverse Snares', 'Glitch',
       fx('reverse', length='1/8'),
       fx('reverb', size=50, mix=18),
       grid={'reverse': [6, 7, 14, 15]})

preset('Stutter Fills', 'Glitch',
       fx('stutter', length='1/32', hold='1/8', decay=15),
       grid={'stutter': [12, 14, 15, 16]})

# The repeats of the last two beats of every two bars glide down about ten semitones.
preset('Stutter Roll Down', 'Glitch',
       fx('stutter', length='1/16', hold='1/8', decay=30),
       fx('filter', cutoff=3500, resonance=25),
       lfo(2, 'Saw Down', '2 Bars'),
       steps(1, [0] * 12 + [0, 33, 67, 100], rate='1/8', shapes='G' * 15 + 'S'),
       routes(('mod2', 'filter_cutoff', 40), ('mod1', 'stutter_pitch', -40)),
       knobs(grid_rate='1/8'),
       grid={'stutter': [13, 14, 15, 16]})

preset('Tape Glitch Bar', 'Glitch',
       fx('tapestop', time='1/8', curve=25),
       fx('crush', bits=11, rate=18000, mix=40),
       grid={'tapestop': [8, 15, 16]})

# The pad starts off centre, so the preset already glitches when loaded.
preset('XY Glitch Pad', 'Glitch',
       fx('stutter', length='1/16', hold='1/8', mix=0),
       fx('reverse', length='1/8', mix=0),
       fx('crush', bits=6, rate=8000, mix=0),
       routes(('X', 'stutter_mix', 100), ('Y', 'reverse_mix', 80), ('Y', 'crush_mix', 60)),
       knobs(xy_x=40, xy_y=45, output_gain=3.5))

# ---- Lo-Fi: bits, rates, tape and narrow bands --------------------------------

preset('8-Bit Arcade', 'Lo-Fi',
       fx('crush', bits=4, rate=8000, mix=100),
       fx('drive', type='Hard', amount=20),
       knobs(output_gain=-3))

preset('Bit Sweep', 'Lo-Fi',
       fx('crush', bits=14, rate=22050, mix=100),
       lfo(2, 'Triangle', '2 Bars'),
       routes(('mod2', 'crush_bits', -80)))

preset('Bitcrush Climb', 'Lo-Fi',
       fx('crush', bits=16, rate=48000, mix=100),
       lfo(2, 'Saw Up', '4 Bars'),
       routes(('mod2', 'crush_bits', -90), ('mod2', 'crush_rate', -60)))

preset('Broken Cassette', 'Lo-Fi',
       fx('grain', size=120, density=25, spray=4, pitch=-0.7, mix=100),
       lfo(2, 'Smooth Random', '1/4'),
       fx('crush', bits=11, rate=16000, mix=50),
       fx('filter', cutoff=6000, resonance=10),
       fx('drive', type='Tube', amount=25),
       steps(3, '......x.......x.', shapes='Ramp Up'),
       routes(('mod2', 'grain_pitch', 3), ('mod3', 'volume_level', -60)),
       fx('volume', level=100),
       knobs(output_gain=5))

preset('Cassette Wobble', 'Lo-Fi',
       fx('grain', size=150, density=20, spray=3, pitch=-0.5, mix=100),
       lfo(2, 'Sine', '1/2'),
       fx('filter', cutoff=9000, resonance=5),
       fx('drive', type='Tube', amount=30),
       routes(('mod2', 'grain_pitch', 2)),
       knobs(output_gain=4))

preset('Crushed Offbeats', 'Lo-Fi',
       fx('crush', bits=4, rate=4000, mix=0),
       steps(1, '.x.x.x.x.x.x.x.x', rate='1/8', shapes='Square', smooth=3),
       routes(('mod1', 'crush_mix', 100)))

preset('Downsampled Dreams', 'Lo-Fi',
       fx('crush', bits=10, rate=9000, mix=50),
       fx('filter', cutoff=8000, resonance=10),
       fx('delay', time='1/4', feedback=40, mix=15),
       fx('reverb', size=80, damping=30, mix=30),
       knobs(output_gain=4.5))

# Drive, volume, delay, then crush and filter over the echoes, reverb last.
preset('Dusty Delay', 'Lo-Fi',
       fx('drive', type='Tube', amount=20),
       fx('delay', time='1/4D', feedback=55, tone=35, mix=35),
       fx('crush', bits=10, rate=12000, mix=70),
       fx('filter', cutoff=6000, resonance=15),
       fx('reverb', size=40, mix=10),
       knobs(output_gain=4.5),
       chain='6,8,9,3,1,4,2,0,5,7')

preset('Dusty Vinyl', 'Lo-Fi',
       fx('filter', type='Band Pass', cutoff=1500, resonance=5, mix=70),
       fx('crush', bits=12, rate=22050, mix=40),
       fx('drive', amount=15),
       fx('volume', level=100),
       lfo(2, 'Random', '1/16'),
       routes(('mod2', 'volume_level', -8)),
       knobs(output_gain=4.5))

preset('Lo-Fi Gate', 'Lo-Fi',
       fx('volume', level=0),
       steps(1, 'x.xx.x.xx.x.x.x.', shapes='Square', smooth=12),
       fx('crush', bits=8, rate=11025, mix=100),
       fx('filter', cutoff=5000, resonance=15),
       routes(('mod1', 'volume_level', 100)),
       knobs(output_gain=2.5))

preset('Radio Tuning', 'Lo-Fi',
       fx('filter', type='Band Pass', cutoff=900, resonance=0, mix=85),
       lfo(2, 'Smooth Random', '1 Bar'),
       fx('crush', bits=7, rate=8000, mix=30),
       fx('drive', type='Hard', amount=40),
       routes(('mod2', 'filter_cutoff', 30), ('mod2', 'crush_mix', 50)),
       knobs(output_gain=3))

# The 26 kHz sampler: warm tube drive and a dark, resonant output filter.
preset('SP Sampler 26k', 'Lo-Fi',
       fx('crush', bits=12, rate=26040, mix=100),
       fx('filter', cutoff=5000, resonance=30),
       fx('drive', type='Tube', amount=45, tone=70),
       knobs(output_gain=-3))

# The bright 12-bit sampler: no output filter, hard clipping.
preset('Sampler 12-Bit', 'Lo-Fi',
       fx('crush', bits=12, rate=32000, mix=100),
       fx('drive', type='Hard', amount=40),
       knobs(output_gain=-3))

preset('Telephone Line', 'Lo-Fi',
       fx('filter', type='Band Pass', cutoff=1500, resonance=20),
       fx('crush', bits=8, rate=8000, mix=100),
       fx('drive', type='Hard', amount=70),
       knobs(output_gain=-3.5))

# ---- Space: delays and reverbs ---------------------------------------------

preset('Ambient Smear', 'Space',
       fx('reverb', size=90, damping=50, mix=40),
       fx('delay', time='1/4D', feedback=60, pingpong=50, tone=40, mix=30),
       fx('grain', size=250, density=10, spray=70, mix=40),
       knobs(output_gain=6.5))

preset('Bar End Wash', 'Space',
       fx('reverb', size=85, damping=40, mix=5),
       steps(3, '............xxxx', smooth=30),
       routes(('mod3', 'reverb_mix', 70)))

preset('Big Hall Swells', 'Space',
       fx('reverb', size=95, damping=35, mix=25),
       lfo(2, 'Triangle', '1 Bar'),
       routes(('mod2', 'reverb_mix', 40)))

preset('Dotted Dub', 'Space',
       fx('delay', time='1/8D', feedback=65, pingpong=30, tone=35, mix=40),
       fx('filter', type='High Pass', cutoff=100, resonance=10),
       fx('reverb', size=55, mix=18),
       knobs(output_gain=5))

preset('Echo Chamber', 'Space',
       fx('delay', time='1/4', feedback=50, tone=55, mix=30),
       fx('reverb', size=70, damping=55, mix=35),
       knobs(output_gain=4.5))

# Reverb before the volume: the gate cuts the plate's tail with the beat.
preset('Gated Plate', 'Space',
       fx('reverb', size=50, damping=15, mix=60),
       fx('volume', level=0),
       steps(1, 'xxxxx...xxxxx...', shapes='Square', smooth=3),
       routes(('mod1', 'volume_level', 100)),
       knobs(output_gain=3.5),
       chain='6,8,9,0,3,2,5,1,4,7')

preset('Gated Reverb', 'Space',
       fx('reverb', size=90, damping=30, mix=50),
       fx('volume', level=0),
       steps(1, 'xxxxxxxxxxxxxxxx', rate='1/4', shapes='Ramp Down', smooth=2),
       routes(('mod1', 'volume_level', 100)),
       knobs(output_gain=3.5),
       chain='6,8,9,0,3,2,4,5,1,7')

preset('Infinite Hall', 'Space',
       fx('reverb', size=96, damping=20, mix=45),
       fx('delay', time='1/2', feedback=60, pingpong=100, tone=25, mix=20),
       knobs(output_gain=-0.5))

preset('Ping Pong Dotted', 'Space',
       fx('delay', time='1/8D', feedback=50, pingpong=100, tone=60, mix=35),
       knobs(output_gain=2.5))

# The room: a long bright reverb with octave grains and echoes. Shimmer Grains
# is the texture: short octave grains both ways in a small room.
preset('Shimmer Space', 'Space',
       fx('grain', size=200, density=18, pitch=12, spray=40, feedback=45, mix=40),
       fx('delay', time='1/4D', feedback=40, pingpong=60, tone=50, mix=20),
       fx('reverb', size=95, damping=15, mix=55),
       knobs(output_gain=2.5))

preset('Spacious Filter Swell', 'Space',
       fx('filter', cutoff=400, resonance=30),
       lfo(2, 'Sine', '4 Bars'),
       fx('delay', time='1/4', feedback=45, mix=20),
       fx('reverb', size=80, mix=40),
       routes(('mod2', 'filter_cutoff', 60)),
       knobs(output_gain=3))

preset('Triplet Ping Pong', 'Space',
       fx('delay', time='1/8T', feedback=45, pingpong=100, tone=65, mix=30),
       knobs(output_gain=1.5))

preset('Washed Out', 'Space',
       fx('reverb', size=92, damping=20, mix=70),
       fx('filter', type='High Pass', cutoff=100, resonance=10),
       knobs(mix=85, output_gain=-0.5))

preset('XY Space Morph', 'Space',
       fx('reverb', size=40, mix=20),
       fx('delay', time='1/4D', feedback=30, mix=10),
       routes(('X', 'reverb_size', 50), ('X', 'delay_feedback', 40), ('Y', 'reverb_mix', 60), ('Y', 'delay_mix', 40)),
       knobs(xy_x=30, xy_y=30, output_gain=4.5))

# ---- Textures: the grain engine ---------------------------------------------

preset('Both Ways Swarm', 'Textures',
       fx('grain', mode='Both', size=60, density=45, spray=55, mix=60),
       lfo(2, 'Smooth Random', '1/2'),
       routes(('mod2', 'grain_spray', 30)),
       knobs(output_gain=5.5))

preset('Crushed Grains', 'Textures',
       fx('grain', size=40, density=30, spray=40, mix=55),
       fx('crush', bits=6, rate=9000, mix=60),
       knobs(output_gain=5))

preset('Feedback Bloom', 'Textures',
       fx('grain', size=180, density=20, spray=35, feedback=60, mix=45),
       lfo(2, 'Saw Up', '4 Bars', smooth=40),
       fx('reverb', size=70, mix=30),
       routes(('mod2', 'grain_feedback', 30)),
       knobs(output_gain=6))

preset('Glass Particles', 'Textures',
       fx('grain', size=25, density=40, pitch=12, spray=60, mix=45),
       fx('filter', type='High Pass', cutoff=400, resonance=15, mix=50),
       fx('reverb', size=65, damping=10, mix=25),
       knobs(output_gain=8))

preset('Grain Cloud', 'Textures',
       fx('grain', size=150, density=30, spray=80, mix=60),
       fx('reverb', size=60, mix=25),
       knobs(output_gain=7.5))

preset('Grain Stepper', 'Textures',
       fx('grain', size=80, density=35, spray=20, mix=0),
       steps(3, 'x.xxx.x.xx.x.xxx', shapes='Ramp Down'),
       steps(1, [0, 50, 0, 29.1667, 0, 50, 20.8333, 0, 0, 50, 0, 29.1667, 100, 50, 20.8333, 0],
             rate='1/8', shapes='Square'),
       routes(('mod3', 'grain_mix', 80), ('mod1', 'grain_pitch', 50)),
       knobs(output_gain=1.5))

# A fast step sequence hands each new grain one voice of an open chord (root,
# fifth, octave, twelfth); the long grains overlap into the chord.
preset('Granular Choir', 'Textures',
       fx('grain', size=300, density=40, spray=30, mix=60),
       steps(1, [semitones_to_level(s, 50) for s in (0, 7, 12, 19)] + [0] * 12, rate='1/64', length=4, shapes='Square', xy=0),
       lfo(2, 'Sine', '2 Bars'),
       fx('filter', type='Band Pass', cutoff=1200, resonance=10, mix=50),
       fx('reverb', size=75, mix=35),
       routes(('mod1', 'grain_pitch', 50), ('mod2', 'filter_cutoff', 10)),
       knobs(output_gain=11))

preset('Octave Down Haze', 'Textures',
       fx('grain', size=220, density=22, pitch=-12, spray=45, mix=50),
       fx('filter', cutoff=4500, resonance=10),
       fx('reverb', size=80, damping=50, mix=35),
       knobs(output_gain=7.5))

preset('Pitch Walk Grains', 'Textures',
       fx('grain', size=120, density=25, spray=25, mix=55),
       steps(3, [semitones_to_level(s, 50) for s in (0, 3, 5, 7, 12, 7, 5, 3, 0, 5, 7, 10, 12, 10, 7, 5)],
             rate='1/8', shapes='Square'),
       routes(('mod3', 'grain_pitch', 50)),
       knobs(output_gain=5))

preset('Reverse Cloud', 'Textures',
       fx('grain', mode='Reverse', size=200, density=25, spray=70, mix=55),
       fx('reverb', size=70, mix=30),
       knobs(output_gain=7.5))

preset('Reverse Grain Wash', 'Textures',
       fx('grain', mode='Reverse', size=350, density=15, spray=40, feedback=40, mix=60),
       fx('reverb', size=90, damping=45, mix=50),
       knobs(output_gain=5))

preset('Shimmer Grains', 'Textures',
       fx('grain', mode='Both', size=70, density=35, pitch=12, spray=55, feedback=35, mix=50),
       fx('reverb', size=65, damping=20, mix=25),
       knobs(output_gain=5.5))

preset('Sub Grains', 'Textures',
       fx('grain', size=300, density=12, pitch=-24, spray=10, mix=35),
       fx('drive', amount=20, tone=60),
       knobs(output_gain=3))

preset('Tidal Texture', 'Textures',
       fx('grain', size=120, density=20, spray=40, mix=20),
       lfo(2, 'Sine', '4 Bars'),
       fx('filter', cutoff=2500, resonance=20),
       lfo(4, 'Triangle', '2 Bars'),
       routes(('mod2', 'grain_mix', 50), ('mod2', 'grain_spray', 40), ('mod4', 'filter_cutoff', 45)),
       knobs(output_gain=3.5))

preset('XY Cloud Control', 'Textures',
       fx('grain', size=140, density=10, spray=20, mix=30),
       routes(('X', 'grain_density', 60), ('Y', 'grain_spray', 60), ('Y', 'grain_mix', 50)),
       knobs(xy_x=30, xy_y=30, output_gain=4.5))

preset('XY Grain Portal', 'Textures',
       fx('grain', size=200, density=20, spray=30, mix=40),
       fx('reverb', size=80, mix=20),
       routes(('X', 'grain_pitch', 50), ('Y', 'grain_feedback', 60), ('Y', 'reverb_mix', 50)),
       knobs(xy_x=0, xy_y=0, output_gain=5.5))

# ---- Transitions: builds, drops and exits over bars ------------------------

preset('8 Bar Riser', 'Transitions',
       fx('filter', type='High Pass', cutoff=20, resonance=40),
       lfo(2, 'Saw Up', '8 Bars', xy=0),
       fx('reverb', size=75, mix=5),
       routes(('mod2', 'filter_cutoff', 75), ('mod2', 'reverb_mix', 40)))

preset('Build-Up Stutter', 'Transitions',
       fx('stutter', length='1/8', hold='1/4', mix=0),
       fx('filter', type='High Pass', cutoff=40, resonance=30),
       lfo(2, 'Saw Up', '4 Bars', smooth=35, xy=0),
       routes(('mod2', 'stutter_mix', 100), ('mod2', 'stutter_pitch', 30), ('mod2', 'filter_cutoff', 45)))

preset('Downlifter', 'Transitions',
       fx('filter', cutoff=150, resonance=30),
       lfo(2, 'Saw Down', '4 Bars', xy=0),
       fx('reverb', size=85, mix=10),
       lfo(4, 'Saw Up', '4 Bars', xy=0),
       routes(('mod2', 'filter_cutoff', 80), ('mod4', 'reverb_mix', 50)),
       knobs(output_gain=1))

preset('Filter Riser 4 Bars', 'Transitions',
       fx('filter', cutoff=100, resonance=35),
       lfo(2, 'Saw Up', '4 Bars', xy=0),
       routes(('mod2', 'filter_cutoff', 85)),
       knobs(output_gain=-0.5))

# Modulator 2 slides the pad's X up over four bars, and X sets the gate's speed.
preset('Gate Accelerator', 'Transitions',
       fx('volume', level=0),
       steps(1, 'x.x.x.x.x.x.x.x.', rate='1/8', shapes='Square', smooth=3),
       lfo(2, 'Saw Up', '4 Bars', xy=0),
       routes(('mod1', 'volume_level', 100), ('mod2', 'xy_x', 100)),
       knobs(xy_x=0, xy_y=100))

preset('Glitch Breakdown', 'Transitions',
       fx('stutter', length='1/16', hold='Free', decay=25),
       fx('reverse', length='1/8'),
       fx('tapestop', time='1/4', curve=50),
       fx('filter', cutoff=6000, resonance=30),
       lfo(2, 'Saw Down', '2 Bars', xy=0),
       routes(('mod2', 'filter_cutoff', 35)),
       knobs(grid_rate='1/8'),
       grid={'stutter': [5, 6, 7, 8], 'reverse': [13, 14], 'tapestop': [15, 16]})

# Four bars at full level, then bits, rate and level fall together until the
# last bar is silent.
preset('Lo-Fi Fade Out', 'Transitions',
       fx('crush', bits=16, rate=48000, mix=100),
       fx('volume', level=100),
       steps(3, [0] * 8 + [15, 30, 45, 60, 75, 90, 100, 100], rate='1/2', shapes='G' * 15 + 'S', xy=0),
       routes(('mod3', 'crush_bits', -90), ('mod3', 'crush_rate', -70), ('mod3', 'volume_level', -100)),
       knobs(output_gain=1))

preset('Pre-Drop Filter Dive', 'Transitions',
       fx('filter', cutoff=60, resonance=45),
       steps(3, [100] * 12 + [75, 50, 25, 0], rate='1/4', shapes='Glide', xy=0),
       routes(('mod3', 'filter_cutoff', 100)),
       knobs(output_gain=-2))

preset('Reverse Riser 2 Bars', 'Transitions',
       fx('reverse', length='1 Bar', mix=0),
       lfo(2, 'Saw Up', '2 Bars', smooth=35, xy=0),
       fx('reverb', size=80, mix=10),
       routes(('mod2', 'reverse_mix', 100), ('mod2', 'reverb_mix', 30)),
       knobs(output_gain=2))

preset('Reverse Swell Into Drop', 'Transitions',
       fx('reverse', length='1/2', mix=0),
       steps(3, [0] * 12 + [25, 50, 75, 100], rate='1/4', shapes='Glide', smooth=20, xy=0),
       fx('reverb', size=85, mix=10),
       routes(('mod3', 'reverse_mix', 100), ('mod3', 'reverb_mix', 40)))

preset('Snare Roll Builder', 'Transitions',
       fx('stutter', length='1/32', hold='1/16', mix=0),
       fx('filter', type='High Pass', cutoff=60, resonance=20),
       lfo(2, 'Saw Up', '4 Bars', smooth=35, xy=0),
       routes(('mod2', 'stutter_mix', 100), ('mod2', 'filter_cutoff', 35)),
       knobs(output_gain=1.5))

preset('Tape Stop Every 4 Bars', 'Transitions',
       fx('tapestop', time='1 Bar', curve=40),
       knobs(grid_rate='1 Bar', grid_length=4),
       grid={'tapestop': [4]})

preset('Tape Stop Every 8 Bars', 'Transitions',
       fx('tapestop', time='1 Bar', curve=60),
       knobs(grid_rate='1 Bar', grid_length=8),
       grid={'tapestop': [8]})

preset('Washout Exit', 'Transitions',
       fx('reverb', size=95, damping=40, mix=10),
       fx('filter', type='High Pass', cutoff=40, resonance=15),
       fx('delay', time='1/4D', feedback=35, mix=20),
       lfo(2, 'Saw Up', '4 Bars', smooth=35, xy=0),
       routes(('mod2', 'reverb_mix', 80), ('mod2', 'filter_cutoff', 50), ('mod2', 'delay_feedback', 40)),
       knobs(output_gain=4))

# The pad starts part way up, so the build is already under way when loaded.
preset('XY Build Machine', 'Transitions',
       fx('filter', type='High Pass', cutoff=30, resonance=30),
       fx('stutter', length='1/16', hold='1/8', mix=0),
       fx('reverb', size=80, mix=5),
       fx('delay', time='1/8D', feedback=45, mix=0),
       routes(('X', 'filter_cutoff', 40), ('X', 'stutter_mix', 100), ('Y', 'reverb_mix', 60), ('Y', 'delay_mix', 50)),
       knobs(xy_x=35, xy_y=40, output_gain=4))

# --------------------------------------------------------------------------
# Checks and output.


def format_value(value):
    return repr(float(value))


def xml_escape(text):
    return (text.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;').replace('"', '&quot;'))


def grid_text(grid):
    entries = []
    for effect in EFFECT_IDS:
        steps_on = (grid or {}).get(effect)
        mask = sum(1 << (s - 1) for s in steps_on) if steps_on else 0
        entries.append('%d:%d' % (mask, 1 if steps_on else 0))
    return ','.join(entries)


def check(design):
    seen = set()
    for pid, value in design['params']:
        assert pid in PARAMS, (design['name'], pid)
        assert pid not in seen, (design['name'], 'twice', pid)
        seen.add(pid)
        lo, hi, kind = PARAMS[pid]
        assert lo <= value <= hi, (design['name'], pid, value)
        if kind in 'bci':
            assert float(value).is_integer(), (design['name'], pid, value)
    assert 2 <= len(design['params']) <= 118, (design['name'], len(design['params']))
    for effect, steps_on in (design['grid'] or {}).items():
        assert effect in EFFECT_IDS and all(1 <= s <= 16 for s in steps_on), design['name']
        assert (effect + '_on', 1) in design['params'], (design['name'], 'grid row of an effect that is off', effect)


def render(design):
    root = '<Tarnwell presetName="%s" presetCategory="%s" chainOrder="%s"' % (
        xml_escape(design['name']), xml_escape(design['category']), design['chain'])
    if design['grid'] is not None:
        root += ' grid="%s"' % grid_text(design['grid'])
    lines = ["<?xml version='1.0' encoding='UTF-8'?>", root + '>']
    lines += ['  <PARAM id="%s" value="%s" />' % (pid, format_value(v)) for pid, v in design['params']]
    lines.append('</Tarnwell>')
    return '\r\n'.join(lines)


def main():
    names = set()
    for design in PRESETS:
        check(design)
        assert design['name'] not in names, design['name']
        names.add(design['name'])

    assert len(PRESETS) == 106, len(PRESETS)

    for design in PRESETS:
        folder = os.path.join(HERE, design['category'])
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, design['name'] + '.twpreset'), 'w', encoding='utf-8', newline='') as f:
            f.write(render(design))

    print('wrote %d presets' % len(PRESETS))
    return 0


if __name__ == '__main__':
    sys.exit(main())
