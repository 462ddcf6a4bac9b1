// Confetti: small double-sided pieces that fall, spin and are freed when
// their life ends. Normal bursts fall over the stage; coronation bursts are
// placed in front of the camera and drawn over everything.
import * as THREE from "three";

const colours = [0x55deff, 0xff62c4, 0xffd05a, 0x78f1c3, 0xa989ff];
const range = (lo: number, hi: number) => lo + (hi - lo) * Math.random();

interface Piece {
  mesh: THREE.Mesh<THREE.PlaneGeometry, THREE.MeshBasicMaterial>;
  velocity: THREE.Vector3;
  age: number;
  life: number;
}

export class StageConfetti {
  private pieces: Piece[] = [];
  private geometry = new THREE.PlaneGeometry(0.2, 0.36);
  private materials = colours.map((colour) => new THREE.MeshBasicMaterial({ color: colour, side: THREE.DoubleSide }));
  private overlayMaterials = colours.map(
    (colour) => new THREE.MeshBasicMaterial({ color: colour, side: THREE.DoubleSide, depthTest: false, fog: false, transparent: true }),
  );
  private next = 0;
  enabled = true;

  constructor(
    private scene: THREE.Scene,
    private camera: THREE.Camera,
  ) {}

  private add(parent: THREE.Object3D, overlay: boolean, position: THREE.Vector3, velocity: THREE.Vector3): void {
    const material = (overlay ? this.overlayMaterials : this.materials)[this.next++ % colours.length];
    const mesh = new THREE.Mesh(this.geometry, material);
    mesh.position.copy(position);
    mesh.rotation.set(range(0, Math.PI * 2), range(0, Math.PI * 2), range(0, Math.PI * 2));
    if (overlay) mesh.renderOrder = 30;
    parent.add(mesh);
    this.pieces.push({ mesh, velocity, age: 0, life: range(1.8, 3.5) });
  }

  /** A burst over the stage. */
  burst(count: number): void {
    if (!this.enabled) return;
    for (let i = 0; i < count; i++)
      this.add(
        this.scene,
        false,
        new THREE.Vector3(range(-14, 14), range(13, 25), range(-5, 16)),
        new THREE.Vector3(range(-1.25, 1.25), range(-3.5, -1.2), range(-0.6, 0.6)),
      );
  }

  /** A burst in front of the camera, in camera space, drawn over everything. */
  cameraBurst(count: number): void {
    if (!this.enabled) return;
    for (let i = 0; i < count; i++)
      this.add(
        this.camera,
        true,
        new THREE.Vector3(range(-5.25, 5.25), range(3.8, 7.6), -14),
        new THREE.Vector3(range(-0.9, 0.9), range(-3.2, -1.4), range(-0.14, 0.14)),
      );
  }

  /** Fades the pieces in front of the camera (a coronation's departure). */
  fadeCameraPieces(opacity: number): void {
    for (const material of this.overlayMaterials) material.opacity = opacity;
  }

  /** Removes the pieces in front of the camera. */
  clearCameraPieces(): void {
    this.pieces = this.pieces.filter((piece) => {
      if (piece.mesh.parent !== this.camera) return true;
      piece.mesh.removeFromParent();
      return false;
    });
    this.fadeCameraPieces(1);
  }

  clear(): void {
    for (const piece of this.pieces) piece.mesh.removeFromParent();
    this.pieces = [];
    this.fadeCameraPieces(1);
  }

  update(dt: number): void {
    this.pieces = this.pieces.filter((piece) => {
      piece.age += dt;
      if (piece.age >= piece.life) {
        piece.mesh.removeFromParent();
        return false;
      }
      piece.velocity.y -= 1.4 * dt;
      piece.mesh.position.addScaledVector(piece.velocity, dt);
      piece.mesh.rotation.x += 4.5 * dt;
      piece.mesh.rotation.y += 2.7 * dt;
      return true;
    });
  }
}
