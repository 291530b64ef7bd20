// The game's sound in a page plays through an AudioWorklet where the page has
// one (https and localhost addresses). SDL's Web Audio output asks the audio
// context for a ScriptProcessorNode, which browsers have deprecated (and
// warn about): here the context hands it a node of the same shape instead.
// The game still fills its blocks on the page's thread, when the node's
// onaudioprocess is called, as before; the blocks are passed to a small
// worklet that plays them, and asks for more while it holds fewer than four.
// A block that is late leaves silence, as a late ScriptProcessorNode does.
(function () {
  if (typeof AudioContext === 'undefined' || typeof AudioWorkletNode === 'undefined') return;
  if (!('audioWorklet' in AudioContext.prototype)) return;

  var processor =
    'class CranetruckOutput extends AudioWorkletProcessor {' +
    '  constructor(options) {' +
    '    super();' +
    '    this.blocks = []; this.offset = 0; this.asked = 0; this.want = options.processorOptions.want;' +
    '    this.port.onmessage = (e) => { this.blocks.push(e.data); this.asked = Math.max(0, this.asked - 1); };' +
    '    this.ask();' +
    '  }' +
    '  ask() {' +
    '    const more = this.want - this.blocks.length - this.asked;' +
    '    if (more > 0) { this.asked += more; this.port.postMessage(more); }' +
    '  }' +
    '  process(inputs, outputs) {' +
    '    const out = outputs[0];' +
    '    for (let i = 0; i < out[0].length;) {' +
    '      const block = this.blocks[0];' +
    '      if (!block) { for (const c of out) c.fill(0, i); break; }' +
    '      const n = Math.min(out[0].length - i, block[0].length - this.offset);' +
    '      for (let c = 0; c < out.length; ++c) out[c].set(block[Math.min(c, block.length - 1)].subarray(this.offset, this.offset + n), i);' +
    '      i += n; this.offset += n;' +
    '      if (this.offset >= block[0].length) { this.blocks.shift(); this.offset = 0; }' +
    '    }' +
    '    this.ask();' +
    '    return true;' +
    '  }' +
    '}' +
    'registerProcessor("cranetruck-output", CranetruckOutput);';
  var moduleUrl = null;

  function WorkletOutput(context, frames, channels) {
    var self = this;
    this.context = context;
    this.frames = frames;
    this.channels = channels;
    this.onaudioprocess = null;
    this.node = null;
    this.destination = null;
    if (!moduleUrl) moduleUrl = URL.createObjectURL(new Blob([processor], { type: 'text/javascript' }));
    context.audioWorklet.addModule(moduleUrl).then(function () {
      self.node = new AudioWorkletNode(context, 'cranetruck-output', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [channels],
        processorOptions: { want: 4 },
      });
      self.node.port.onmessage = function (e) { self.fill(e.data); };
      if (self.destination) self.node.connect(self.destination);
    }).catch(function (e) {
      console.error('The game\'s sound could not start: ' + e.message);
    });
  }
  WorkletOutput.prototype.fill = function (count) {
    for (var k = 0; k < count; ++k) {
      var data = [];
      for (var c = 0; c < this.channels; ++c) data.push(new Float32Array(this.frames));
      if (this.onaudioprocess) {
        this.onaudioprocess({
          outputBuffer: {
            numberOfChannels: this.channels,
            length: this.frames,
            sampleRate: this.context.sampleRate,
            getChannelData: function (i) { return data[i]; },
          },
        });
      }
      this.node.port.postMessage(data, data.map(function (d) { return d.buffer; }));
    }
  };
  WorkletOutput.prototype.connect = function (destination) {
    this.destination = destination;
    if (this.node) this.node.connect(destination);
  };
  WorkletOutput.prototype.disconnect = function () {
    this.destination = null;
    if (this.node) this.node.disconnect();
  };

  // Only the game's output (no inputs) goes through the worklet.
  var original = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (frames, inputs, outputs) {
    if (inputs) return original.apply(this, arguments);
    return new WorkletOutput(this, frames || 1024, outputs || 2);
  };
})();
