(() => {
  if (window !== window.top || window.__velmo) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.velmoIpc;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  const token = "@TOKEN@";
  const stringify = JSON.stringify;
  const parseJson = JSON.parse;
  const define = Object.defineProperty;
  const freeze = Object.freeze;
  const pending = new Map();
  const listeners = new Map();
  let nextId = 1;
  const parse = (text) => {
    try {
      return parseJson(text);
    } catch {
      return text;
    }
  };
  const send = (text) => post([token, String(text)]);
  const invoke = (cmd, args) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, { resolve, reject });
      try {
        send(stringify({ id, cmd: String(cmd), args: args === undefined ? {} : args }));
      } catch (error) {
        pending.delete(id);
        reject(error);
      }
    });
  const unlisten = (event, id) => {
    const set = listeners.get(event);
    if (!set) return;
    set.delete(id);
    if (set.size === 0) listeners.delete(event);
  };
  const listen = (event, handler) => {
    const id = nextId++;
    let set = listeners.get(event);
    if (!set) {
      set = new Map();
      listeners.set(event, set);
    }
    set.set(id, handler);
    return Promise.resolve(() => unlisten(event, id));
  };
  const emit = (event, payload) => invoke("event.emit", { event, payload });
  const receiver = {
    answer(id, ok, text) {
      const call = pending.get(id);
      if (!call) return;
      pending.delete(id);
      if (ok) call.resolve(parse(text));
      else call.reject(parse(text));
    },
    event(name, text) {
      const set = listeners.get(name);
      if (!set) return;
      const payload = parse(text);
      for (const handler of [...set.values()]) {
        try {
          handler(payload);
        } catch (error) {
          console.error("[velmo] listener of " + name + " failed", error);
        }
      }
    },
  };
  define(window, "__velmoIpc", { value: freeze({ post: send }) });
  define(window, "__velmoBridge", { value: freeze(receiver) });
  define(window, "__velmo", { value: freeze({ invoke, listen, unlisten, emit }) });
})();
