// Starts the real program headless on a temporary data folder and a free
// port, restarts it on the same port and folder, and ends it again.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

export type RunningProgram = {
  origin: string;
  port: number;
  /** The program's data folder (VELMO_APP_DATA_DIR). */
  dataDir: string;
  /** Ends the program and starts it again on the same port and data folder. */
  restart: () => Promise<void>;
  stop: () => Promise<void>;
};

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      const port = typeof address === "object" && address ? address.port : 0;
      server.close(() => resolve(port));
    });
  });
}

async function waitForServer(origin: string, child: ChildProcess, timeoutMs: number): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`the program ended with status ${child.exitCode}`);
    try {
      await fetch(`${origin}/api/settings/status`);
      return;
    } catch {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  throw new Error(`the program did not answer on ${origin}`);
}

async function end(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((resolve) => child.once("exit", resolve));
  child.kill("SIGTERM");
  await ended;
}

/** One run of the program on `port` with its home folder `home`, answering on its local server. */
async function launch(program: string, home: string, port: number, env: Record<string, string>): Promise<ChildProcess> {
  // Headless even where a display is present: the browser is the window.
  const child = spawn(program, ["--headless"], {
    env: {
      ...process.env,
      HOME: home,
      XDG_RUNTIME_DIR: home,
      VELMO_APP_DATA_DIR: join(home, "data"),
      VELMO_LOCAL_PORT: String(port),
      // The start-up release check reaches a closed loopback port, never the internet.
      VELMO_CLOUD_BASE_URL: "http://127.0.0.1:9",
      ...env,
    },
    stdio: ["ignore", "ignore", "inherit"],
  });
  try {
    await waitForServer(`http://127.0.0.1:${port}`, child, 30_000);
    return child;
  } catch (error) {
    await end(child);
    throw error;
  }
}

/** Starts the program; `env` adds to or replaces its environment (stand-ins on PATH and their settings). */
export async function startProgram(env: Record<string, string> = {}): Promise<RunningProgram> {
  const program = process.env.VELMO_PROGRAM;
  if (!program) throw new Error("VELMO_PROGRAM names the program to test");
  const home = mkdtempSync(join(tmpdir(), "velmo-browser-"));
  // A port taken by someone else between here and the program's bind makes
  // the server fail to start; try again with another.
  for (let attempt = 0; ; attempt++) {
    const port = await freePort();
    let child: ChildProcess;
    try {
      child = await launch(program, home, port, env);
    } catch (error) {
      if (attempt >= 2) {
        rmSync(home, { recursive: true, force: true });
        throw error;
      }
      continue;
    }
    return {
      origin: `http://127.0.0.1:${port}`,
      port,
      dataDir: join(home, "data"),
      restart: async () => {
        await end(child);
        child = await launch(program, home, port, env);
      },
      stop: async () => {
        await end(child);
        rmSync(home, { recursive: true, force: true });
      },
    };
  }
}
